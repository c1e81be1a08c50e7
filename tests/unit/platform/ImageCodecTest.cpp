/*
 * Encodes a tiny picture as PNG and JPEG, decodes both again, and then feeds the decoder input it
 * must refuse. Failures show as an empty result or a null surface, with the reason in the error
 * string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"

using namespace platform;

namespace {
// A 5 x 3 picture of distinct opaque pixels.
std::vector<uint8_t> picture() {
    // The second pixel has i = 4 and so the bytes 28, 251, 12, 255. Red wraps around for larger i,
    // but green falls at each step, which keeps all pixels distinct.
    std::vector<uint8_t> px(5 * 3 * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = uint8_t(i * 7), px[i + 1] = uint8_t(255 - i), px[i + 2] = uint8_t(i * 3), px[i + 3] = 255;
    return px;
}
} // namespace

// What is encoded decodes again: PNG exactly, JPEG at its size; what the header overstates is refused.
TEST(ImageCodecTest, PngAndJpegComeBackAndOverstatedHeadersAreRefused) {
    const auto px = picture();
    std::string error;
    const std::string png = ImageCodec::encodePng(px.data(), 5, 3, error);
    ASSERT_FALSE(png.empty()) << error;
    const SurfacePtr fromPng = ImageCodec::decodeBytes(png, error);
    ASSERT_TRUE(fromPng) << error;
    EXPECT_EQ(fromPng->format->format, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(fromPng->w, 5);
    ASSERT_EQ(fromPng->h, 3);
    // Compared row by row because the surface's pitch may be more than the 20 bytes of five
    // pixels.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(fromPng->pixels) + y * fromPng->pitch, px.data() + y * 20, 20), 0)
            << "row " << y;

    const std::string jpeg = ImageCodec::encodeJpeg(px.data(), 5, 3, 90, error);
    ASSERT_FALSE(jpeg.empty()) << error;
    const SurfacePtr fromJpeg = ImageCodec::decodeBytes(jpeg, error);
    ASSERT_TRUE(fromJpeg) << error;
    // JPEG loses detail, so only the size can be compared.
    EXPECT_EQ(fromJpeg->w, 5);
    EXPECT_EQ(fromJpeg->h, 3);

    std::string huge = png;
    const char size[] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20}; // IHDR: 20000 x 20000
    // Overwrites the width and height at offset 16 with the same number of bytes, so the rest of
    // the file stays in place.
    huge.replace(16, sizeof size, size, sizeof size);
    EXPECT_FALSE(ImageCodec::decodeBytes(huge, error));
    EXPECT_NE(error.find("20000x20000"), std::string::npos) << error;
    EXPECT_FALSE(ImageCodec::decodeBytes("GIF89a", error));
    EXPECT_TRUE(ImageCodec::encodePng(nullptr, 0, 0, error).empty());
}

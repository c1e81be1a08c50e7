#include "platform/Mp3Info.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {
namespace {

using Bytes = std::span<const uint8_t>;

// libmpg123 reads the bytes through these.
struct Reader {
    Bytes bytes;
    size_t at = 0;
};
mpg123_ssize_t readFrom(void* handle, void* to, size_t count) {
    auto& r = *static_cast<Reader*>(handle);
    const size_t n = std::min(count, r.bytes.size() - r.at);
    if (n > 0) std::memcpy(to, r.bytes.data() + r.at, n);
    r.at += n;
    return mpg123_ssize_t(n);
}
off_t seekIn(void* handle, off_t offset, int whence) {
    auto& r = *static_cast<Reader*>(handle);
    const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(r.at) : off_t(r.bytes.size());
    if (base + offset < 0 || base + offset > off_t(r.bytes.size())) return -1;
    r.at = size_t(base + offset);
    return off_t(r.at);
}

struct HandleFree {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

} // namespace

std::optional<double> Mp3Info::mp3Duration(Bytes b) {
    // The length SDL_mixer's decoder will play: every frame counted (a scan, so a cut-off file gives
    // what is there), less the encoder's delay and padding where a LAME tag states them.
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_handle, HandleFree> h(mpg123_new(nullptr, &error));
    if (!h) return std::nullopt;
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    Reader reader{b};
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_replace_reader_handle(h.get(), readFrom, seekIn, nullptr) != MPG123_OK ||
        mpg123_open_handle(h.get(), &reader) != MPG123_OK ||
        mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        mpg123_scan(h.get()) != MPG123_OK)
        return std::nullopt;
    const off_t samples = mpg123_length(h.get());
    if (samples <= 0) return std::nullopt;
    return double(samples) / double(rate);
}

} // namespace platform

/*
 * Writes and reads whole RGB pictures through libjpeg, row by row, reporting failure as false with
 * a message. The library's own fatal error handler ends the process, so both functions install one
 * that jumps back to their setjmp, where the codec object and the file are released. A written
 * picture gets its final name only after it has been closed without error.
 */
#include "JpegFile.h"

#include <csetjmp>
#include <cstdio>
#include <filesystem>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace jpegfile {

namespace {

// `mgr` must stay the first member: libjpeg hands back a pointer to it alone, and onError casts
// that to the whole trap.
struct ErrorTrap {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Must not return to libjpeg. The text is formatted before the jump because the landing code
// destroys the codec object before reading it.
void onError(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

} // namespace

bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, int quality,
           std::string& error) {
    const std::string temp = path + ".part";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        error = "cannot write " + temp;
        return false;
    }
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.mgr);
    // Set after jpeg_std_error, which fills in the default handlers.
    trap.mgr.error_exit = onError;
    // Has to precede the first call that can fail. It yields 0 on the way in and 1 when onError
    // jumps here; the zeroed struct can be destroyed even if its creation failed.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(out);
        error = path + ": " + trap.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and would reset the quality and sampling chosen
    // below if it came later.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The defaults sample the first component 2x2, which halves the colour resolution and makes
    // coded blocks 16x16.
    for (int c = 0; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.optimize_coding = TRUE;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes what is still buffered, so a write error may show only now, before the
    // rename.
    if (std::fclose(out) != 0) {
        error = "cannot write " + temp;
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename " + temp + ": " + ec.message();
        return false;
    }
    return true;
}

// On failure the size and `rgb` may already have been changed.
bool read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb, std::string& error) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = onError;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(in);
        error = path + ": " + trap.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    // Belongs between reading the header, which picks a default, and starting the decoder, which
    // fixes the output format and size.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.output_scanline) * width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    return true;
}

} // namespace jpegfile

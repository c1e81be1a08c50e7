/*
 * Converts between PNG or JPEG bytes and RGBA pixels with SDL_image. Decoding checks the size
 * stated in the header, loads the picture and converts it to RGBA32; `decodeFile` only adds the
 * bounded file read in front. Encoding wraps the caller's pixels in a surface without copying and
 * lets SDL_image write into a string through a custom stream. `savePng` then hands that string to
 * the checked file writer.
 */
#include "platform/ImageCodec.h"

#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "platform/Files.h"
#include "platform/ImageLimits.h"

namespace platform {
namespace {

// An SDL stream writing into `out` at its position; encoders may seek back over what they wrote.
struct MemorySink {
    std::string* out;
    Sint64 pos = 0;
};
MemorySink& sinkOf(SDL_RWops* rw) { return *static_cast<MemorySink*>(rw->hidden.unknown.data1); }

// The stream keeps a pointer to `sink`, so the sink and its string must outlive it; the encoders
// keep both as locals and have the stream closed within the save call.
SDL_RWops* memoryWriter(MemorySink& sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(sinkOf(c).out->size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        MemorySink& s = sinkOf(c);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.pos : Sint64(s.out->size());
        // Only positions before the start are refused. One past the end is allowed, and the next
        // write fills the gap with zeros.
        if (base + offset < 0) return -1;
        return s.pos = base + offset;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        MemorySink& s = sinkOf(c);
        const size_t bytes = size * n;
        // Grows only when the write passes the end. With 100 bytes stored, seeking to 4 and
        // writing 8 overwrites bytes 4 to 11 and the size stays 100.
        if (size_t(s.pos) + bytes > s.out->size()) s.out->resize(size_t(s.pos) + bytes);
        std::memcpy(s.out->data() + s.pos, p, bytes);
        s.pos += Sint64(bytes);
        // SDL counts objects here, not bytes.
        return n;
    };
    // Frees only the stream; the collected bytes stay with the caller.
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// The pixels as a surface that borrows them (SDL's encoders take a surface).
SurfacePtr borrow(const uint8_t* rgba, int width, int height, std::string& error) {
    ImageCodec::init();
    if (!rgba || width <= 0 || height <= 0) {
        error = "no pixels to encode";
        return nullptr;
    }
    // The const_cast is needed because SDL takes a mutable pointer. Rows are `width * 4` bytes
    // apart, 1200 for a width of 300, and `rgba` must stay valid as long as the surface.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                    SDL_PIXELFORMAT_RGBA32));
    if (!s) error = SDL_GetError();
    return s;
}

} // namespace

void ImageCodec::init() {
    static std::once_flag once;
    // Threads arriving during the first call wait for it, so none goes on with the coders half set
    // up.
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

SurfacePtr ImageCodec::decodeBytes(std::string_view bytes, std::string& error) {
    init();
    // A header claiming absurd dimensions is refused before anything is allocated for it.
    const auto size = ImageLimits::headerSize(bytes);
    if (!size) {
        error = "picture refused: no PNG or JPEG header with a size";
        return nullptr;
    }
    if (!ImageLimits::withinLimits(*size)) {
        error = "picture refused: " + ImageLimits::tooLarge(*size);
        return nullptr;
    }
    // The stream reads straight from `bytes`, which therefore must stay valid until loading ends.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes SDL_image close the stream, also when loading fails.
    SurfacePtr raw(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    // The loaded surface may have a palette or no alpha; converting gives callers one layout.
    // `raw` is freed on return.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) error = std::string("cannot convert: ") + SDL_GetError();
    return rgba;
}

SurfacePtr ImageCodec::decodeFile(const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    if (!ImageLimits::readPicture(file, bytes, error)) {
        error = "cannot decode " + file.string() + ": " + error;
        return nullptr;
    }
    // Errors from the read and from the decoding both get the file name in front, so `error` can
    // be shown as it is.
    auto surface = decodeBytes(bytes, error);
    if (!surface) error = "cannot decode " + file.string() + ": " + error;
    return surface;
}

std::string ImageCodec::encodePng(const uint8_t* rgba, int width, int height, std::string& error) {
    const SurfacePtr s = borrow(rgba, width, height, error);
    std::string png;
    MemorySink sink{&png};
    // Without a surface the save is skipped and `error` keeps the reason from `borrow`.
    if (s && IMG_SavePNG_RW(s.get(), memoryWriter(sink), 1) != 0) {
        error = IMG_GetError();
        // Drops whatever was written before the failure, since an empty string is how callers
        // recognise one.
        png.clear();
    }
    return png;
}

std::string ImageCodec::encodeJpeg(const uint8_t* rgba, int width, int height, int quality, std::string& error) {
    const SurfacePtr s = borrow(rgba, width, height, error);
    std::string jpeg;
    MemorySink sink{&jpeg};
    if (s && IMG_SaveJPG_RW(s.get(), memoryWriter(sink), 1, quality) != 0) {
        error = IMG_GetError();
        jpeg.clear();
    }
    return jpeg;
}

bool ImageCodec::savePng(const uint8_t* rgba, int width, int height, const std::filesystem::path& path,
                         std::string& error) {
    const std::string png = encodePng(rgba, width, height, error);
    // `error` was already filled by `encodePng`.
    if (png.empty()) return false;
    // The system's cause goes to the log; `error` names only the path.
    if (!files::writeWhole(path, png)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace platform

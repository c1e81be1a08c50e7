/*
 * Plays a folder of PNG pictures as camera frames. open() lists the files and fixes the frame
 * size, setRunning() starts or stops the playing, and read() turns one picture into a frame. On
 * virtual time pollFrames() makes the due frame on the caller's thread and leaves it in _pending;
 * on real time threadLoop() makes frames and passes them through _buffer. Either way the tap sees
 * a frame before takeFrame() can return it.
 */
#include "platform/CameraClip.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace platform {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

} // namespace

CameraClip::CameraClip(std::filesystem::path folder, Clock& clock, bool virtualTime)
    : _folder(std::move(folder)), _clock(clock), _virtualTime(virtualTime) {}

CameraClip::~CameraClip() {
    setRunning(false);
}

bool CameraClip::open(const CameraRequest& request) {
    // A second open keeps the first listing and size, whatever it requests.
    if (!_files.empty()) return true;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".png" && it->is_regular_file(ec)) _files.push_back(it->path());
    }
    // Paths compare as text, so 10.png plays before 2.png; numbers padded to equal length keep
    // their order.
    std::sort(_files.begin(), _files.end());
    if (_files.empty()) {
        debugLog("camera: no PNG pictures in " + _folder.string());
        return false;
    }
    _width = MODE_WIDTH;
    // A request of 1280x720 gives 640x360, and one without a size gives 640x480. The lower bound
    // keeps a very wide request from ending at height 0.
    _height = request.width > 0 && request.height > 0 ? std::max(1, MODE_WIDTH * request.height / request.width)
                                                      : MODE_WIDTH * 3 / 4;
    debugLog("camera: clip of " + std::to_string(_files.size()) + " pictures from " + _folder.string() + " at " +
             std::to_string(_width) + "x" + std::to_string(_height));
    return true;
}

// Uses only the file list and size, which stay fixed after open(), so the thread can call it
// without a lock.
std::shared_ptr<CameraFrame> CameraClip::read(uint64_t index) const {
    auto f = std::make_shared<CameraFrame>();
    f->width = _width;
    f->height = _height;
    f->pitch = _width * 4;
    f->rgba.assign(size_t(f->pitch) * size_t(_height), 0);
    if (_files.empty()) return f;
    const auto& file = _files[index % _files.size()];
    SurfacePtr loaded(IMG_Load(file.string().c_str()));
    SurfacePtr rgba(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
    // Wraps the frame's own bytes instead of copying them, so the stretch writes straight into the
    // frame.
    SurfacePtr scaled(
        SDL_CreateRGBSurfaceWithFormatFrom(f->rgba.data(), _width, _height, 32, f->pitch, SDL_PIXELFORMAT_RGBA32));
    if (!rgba || !scaled || SDL_SoftStretchLinear(rgba.get(), nullptr, scaled.get(), nullptr) != 0) {
        debugLog("camera: " + file.string() + " cannot be read: " + SDL_GetError());
        // The bytes start at zero, which is transparent black; setting each alpha byte makes it
        // opaque.
        for (size_t i = 3; i < f->rgba.size(); i += 4)
            f->rgba[i] = 255;
    }
    return f;
}

void CameraClip::setRunning(bool running) {
    if (_files.empty() || running == _running) return;
    _running = running;
    _pending.reset();
    if (running) {
        _startedAt = _clock.now();
        _lastSlot = 0;
        if (!_virtualTime) {
            _stop = false;
            _thread = std::thread([this] { threadLoop(); });
        }
        return;
    }
    if (_thread.joinable()) {
        {
            // Changing _stop under the mutex keeps the thread from missing the wake-up between its
            // check and its wait. The join must come before the buffer is cleared, or a last frame
            // could land in it. A tap must not stop a real-time clip, as it runs on the thread
            // being joined.
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    _buffer.clear();
}

void CameraClip::pollFrames() {
    if (!_running || !_virtualTime) return;
    // Frame k is due k / FPS seconds after the start; only the newest due one is read.
    const auto slot = uint64_t(std::floor((_clock.now() - _startedAt) * FPS + 1e-9)) + 1;
    if (slot <= _lastSlot) return;
    _lastSlot = slot;
    auto frame = read(slot - 1);
    frame->number = ++_delivered;
    _pending = frame;
    tapFrame(_pending);
}

std::shared_ptr<const CameraFrame> CameraClip::takeFrame() {
    if (!_running) return nullptr;
    if (!_virtualTime) return _buffer.take();
    pollFrames();
    return std::exchange(_pending, nullptr);
}

void CameraClip::threadLoop() {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    for (uint64_t slot = 0;; ++slot) {
        {
            std::unique_lock lock(_mutex);
            // Deadlines count from the start (slot 3 at 300 ms), so reading time does not add up.
            // A late thread catches up without skipping pictures.
            if (_wake.wait_until(lock, start + milliseconds(slot * 1000 / FPS), [this] { return _stop; })) return;
        }
        auto frame = read(slot);
        frame->number = ++_delivered;
        tapFrame(frame);
        _buffer.put(std::move(frame));
    }
}

} // namespace platform

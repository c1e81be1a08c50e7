/*
 * Plays a folder of PNG files as camera frames paced by the clock. Opening lists the files and
 * fixes the frame size; while running, each poll turns elapsed time into a slot number and posts
 * at most one decoding to the task queue. The hand-back stores the finished frame for the next
 * take and passes it to the tap. Nothing runs until opening has found a file.
 */
#include "platform/CameraClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Clock.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/TaskQueue.h"

namespace platform {

CameraClip::CameraClip(std::filesystem::path folder, Clock& clock, TaskQueue& tasks)
    : _folder(std::move(folder)), _clock(clock), _tasks(tasks) {
    ImageCodec::init();
}

CameraClip::~CameraClip() {
    setRunning(false);
}

bool CameraClip::open(const CameraRequest& request) {
    if (!_files.empty()) return true;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".png" && it->is_regular_file(ec)) _files.push_back(it->path());
    }
    std::sort(_files.begin(), _files.end());
    if (_files.empty()) {
        debugLog("camera: no PNG pictures in " + _folder.string());
        return false;
    }
    _width = MODE_WIDTH;
    // A 1280x720 request gives 640 * 720 / 1280 = 360 rows; without a usable size the height is
    // 480. The lower bound stops an extremely wide request from rounding down to zero rows.
    _height = request.width > 0 && request.height > 0 ? std::max(1, MODE_WIDTH * request.height / request.width)
                                                      : MODE_WIDTH * 3 / 4;
    debugLog("camera: clip of " + std::to_string(_files.size()) + " pictures from " + _folder.string() + " at " +
             std::to_string(_width) + "x" + std::to_string(_height));
    return true;
}

std::shared_ptr<CameraFrame> CameraClip::read(const std::filesystem::path& file, int width, int height) {
    auto f = std::make_shared<CameraFrame>();
    f->width = width;
    f->height = height;
    f->pitch = width * 4;
    f->rgba.assign(size_t(f->pitch) * size_t(height), 0);
    std::string error;
    const SurfacePtr rgba = ImageCodec::decodeFile(file, error);
    // This surface borrows the frame's bytes, so scaling writes straight into them.
    const SurfacePtr scaled(
        SDL_CreateRGBSurfaceWithFormatFrom(f->rgba.data(), width, height, 32, f->pitch, SDL_PIXELFORMAT_RGBA32));
    if (rgba && (!scaled || SDL_SoftStretchLinear(rgba.get(), nullptr, scaled.get(), nullptr) != 0))
        error = "cannot scale " + file.string() + ": " + SDL_GetError();
    if (!rgba || !error.empty()) {
        debugLog("camera: " + error);
        std::fill(f->rgba.begin(), f->rgba.end(), 0);
        // Every fourth byte is alpha: zeros alone would be transparent, not black.
        for (size_t i = 3; i < f->rgba.size(); i += 4)
            f->rgba[i] = 255;
    }
    return f;
}

void CameraClip::setRunning(bool running) {
    if (_files.empty() || running == _running) return;
    _running = running;
    _pending.reset();
    _decoding = false;
    _run = std::make_shared<int>(0); // decodings still on their way belong to the old run
    if (running) {
        _startedAt = _clock.now();
        _lastSlot = 0;
    }
}

void CameraClip::pollFrames() {
    if (!_running || _decoding) return;
    // Frame k is due k / FPS seconds after the start; only the newest due one is read.
    const auto slot = uint64_t(std::floor((_clock.now() - _startedAt) * FPS + 1e-9)) + 1;
    // At 0.25 s the slot is floor(2.5) + 1 = 3, so slots 1 and 2 are skipped if still unread.
    // Slots start at 1, which makes the first picture due at once.
    if (slot <= _lastSlot) return;
    _lastSlot = slot;
    _decoding = true;
    auto frame = std::make_shared<std::shared_ptr<CameraFrame>>();
    // The weak pointer expires when the run is replaced or the clip destroyed, so the hand-back
    // checks it before touching `this`. The worker gets copies of the path and size and reads no
    // member.
    const std::weak_ptr<int> run = _run;
    _tasks.post([frame, file = _files[(slot - 1) % _files.size()], w = _width,
                 h = _height] { *frame = read(file, w, h); },
                [this, frame, run] {
                    if (!run.expired()) delivered(std::move(*frame));
                });
}

void CameraClip::delivered(std::shared_ptr<CameraFrame> frame) {
    _decoding = false;
    // Numbers count deliveries, not slots: skipped slots leave no gaps, and a restart continues
    // the count.
    frame->number = ++_delivered;
    _pending = frame;
    tapFrame(_pending);
}

std::shared_ptr<const CameraFrame> CameraClip::takeFrame() {
    if (!_running) return nullptr;
    pollFrames();
    return std::exchange(_pending, nullptr);
}

} // namespace platform

#include "platform/CameraSynthetic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace platform {
namespace {

// 3 × 5 digit shapes, one bit a cell, rows top to bottom.
constexpr uint16_t DIGITS[10] = {0x7B6F, 0x2492, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

void fill(CameraFrame& f, int x0, int y0, int w, int h, uint32_t rgb) {
    const int x1 = std::min(f.width, x0 + w), y1 = std::min(f.height, y0 + h);
    for (int y = std::max(0, y0); y < y1; ++y) {
        uint8_t* row = f.rgba.data() + size_t(y) * size_t(f.pitch);
        for (int x = std::max(0, x0); x < x1; ++x) {
            uint8_t* p = row + size_t(x) * 4;
            p[0] = uint8_t(rgb >> 16);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb);
            p[3] = 255;
        }
    }
}

} // namespace

CameraSynthetic::CameraSynthetic(Clock& clock) : CameraSynthetic(clock, Options{}) {}
CameraSynthetic::CameraSynthetic(Clock& clock, Options options) : _clock(clock), _options(options) {}

bool CameraSynthetic::open(const CameraRequest& request) {
    _request = request;
    _open = _options.opens && _options.width > 0 && _options.height > 0;
    if (!_open) debugLog("camera: the synthetic camera cannot be opened");
    return _open;
}

void CameraSynthetic::setRunning(bool running) {
    if (!_open || running == _running) return;
    _running = running;
    _pending.reset();
    if (running) {
        _startedAt = _clock.now();
        _lastSlot = 0;
    }
}

void CameraSynthetic::pollFrames() {
    if (!_running) return;
    const double fps = _request.fps > 0 ? _request.fps : 10;
    // Frame k is due k / fps seconds after the start; a frame is delivered when its slot is new.
    const auto slot = uint64_t(std::floor((_clock.now() - _startedAt) * fps + 1e-9)) + 1;
    if (slot <= _lastSlot) return;
    _lastSlot = slot;
    auto frame = draw(_options.width, _options.height, ++_delivered);
    if (_broken) frame->rgba.resize(frame->rgba.size() / 2);
    _pending = frame;
    tapFrame(_pending);
}

std::shared_ptr<const CameraFrame> CameraSynthetic::takeFrame() {
    if (!_running) return nullptr;
    pollFrames();
    return std::exchange(_pending, nullptr);
}

std::shared_ptr<CameraFrame> CameraSynthetic::draw(int width, int height, uint64_t number) {
    auto f = std::make_shared<CameraFrame>();
    f->width = width;
    f->height = height;
    f->pitch = width * 4;
    f->number = number;
    f->rgba.assign(size_t(f->pitch) * size_t(height), 0);
    // A grey background with a light band that sweeps across, one step a frame.
    fill(*f, 0, 0, width, height, 0x404850);
    const int band = std::max(1, width / 8);
    fill(*f, int((number * 8) % uint64_t(width + band)) - band, 0, band, height, 0xA0B0C0);
    // The left edge, red: a mirrored picture has it on the right.
    fill(*f, 0, 0, std::max(1, width / 10), height, 0xFF0000);
    // The frame number, white, in the middle.
    const std::string text = std::to_string(number);
    const int cell = std::max(1, height / 12);
    const int textW = int(text.size()) * 4 * cell - cell;
    int x = (width - textW) / 2;
    const int y = (height - 5 * cell) / 2;
    for (char c : text) {
        const uint16_t shape = DIGITS[c - '0'];
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 3; ++col)
                if (shape & (1u << (14 - (r * 3 + col)))) fill(*f, x + col * cell, y + r * cell, cell, cell, 0xFFFFFF);
        x += 4 * cell;
    }
    return f;
}

} // namespace platform

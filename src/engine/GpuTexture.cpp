#include "engine/GpuTexture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/Log.h"

namespace engine {
namespace {
// Live textures, so that a renderer going away can drop its textures before SDL frees them.
std::unordered_set<GpuTexture*>& registry() {
    static auto* live = new std::unordered_set<GpuTexture*>(); // process-wide bookkeeping, never destroyed
    return *live;
}
} // namespace

void TextureMemory::add(size_t bytes) {
    _bytes += bytes;
    ++_count;
}

void TextureMemory::remove(size_t bytes) {
    _bytes -= bytes;
    --_count;
}

GpuTexture::GpuTexture(int width, int height) : TextureBase(width, height) {
    TextureMemory::add(bytes());
    registry().insert(this);
    setBands(height);
}

GpuTexture::~GpuTexture() {
    release();
    registry().erase(this);
}

void GpuTexture::setBands(int bandRows) {
    _bandRows = std::clamp(bandRows, 1, std::max(height(), 1));
    _bands.assign(size_t((height() + _bandRows - 1) / _bandRows), nullptr);
}

int GpuTexture::bandTextureRows(int band) const {
    const int top = band * _bandRows;
    return std::min(height(), top + _bandRows + 1) - top;
}

std::shared_ptr<GpuTexture> GpuTexture::create(SDL_Renderer* renderer, int width, int height, const uint8_t* pixels,
                                               int pitch, bool keepCpuCopy) {
    if (width <= 0 || height <= 0) {
        platform::debugLog("GpuTexture: bad size " + std::to_string(width) + "x" + std::to_string(height));
        width = std::max(width, 1);
        height = std::max(height, 1);
        pixels = nullptr;
    }
    auto t = std::make_shared<GpuTexture>(width, height);
    t->_keepCpuCopy = keepCpuCopy;
    const size_t row = size_t(width) * 4;
    const size_t stride = pitch > 0 ? size_t(pitch) : row;
    // Straight to the renderer when no copy is wanted: big pictures skip a CPU round trip.
    if (renderer && pixels && !keepCpuCopy && t->uploadAll(renderer, pixels, int(stride))) return t;
    t->_failed = false;
    t->_pixels.assign(row * size_t(height), 0);
    if (pixels)
        for (int y = 0; y < height; ++y)
            std::memcpy(t->_pixels.data() + row * size_t(y), pixels + stride * size_t(y), row);
    if (renderer) t->uploadAll(renderer, t->_pixels.data(), int(row));
    return t;
}

std::shared_ptr<GpuTexture> GpuTexture::createBanded(SDL_Renderer* renderer, int width, int height, int bandRows) {
    auto t = std::make_shared<GpuTexture>(std::max(width, 1), std::max(height, 1));
    t->setBands(bandRows);
    t->_renderer = renderer;
    return t;
}

bool GpuTexture::uploadBand(int band, const uint8_t* pixels, int pitch) {
    if (_released || _failed || !_renderer || band < 0 || band >= numBands() || !pixels) return false;
    const int rows = bandTextureRows(band);
    SDL_Texture*& tex = _bands[size_t(band)];
    if (!tex) tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width(), rows);
    const uint8_t* first = pixels + size_t(band) * size_t(_bandRows) * size_t(pitch);
    if (!tex || SDL_UpdateTexture(tex, nullptr, first, pitch) != 0) {
        platform::debugLog(std::string("GpuTexture: upload failed: ") + SDL_GetError());
        _failed = true;
        return false;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return true;
}

bool GpuTexture::complete() const {
    return std::all_of(_bands.begin(), _bands.end(), [](SDL_Texture* t) { return t != nullptr; });
}

bool GpuTexture::uploaded() const {
    return !_released && _renderer && complete();
}

bool GpuTexture::uploadAll(SDL_Renderer* renderer, const uint8_t* pixels, int pitch) {
    _renderer = renderer;
    for (int b = 0; b < numBands(); ++b)
        if (!_bands[size_t(b)] && !uploadBand(b, pixels, pitch)) return false;
    if (!_keepCpuCopy) std::vector<uint8_t>().swap(_pixels);
    return true;
}

void GpuTexture::destroyBands() {
    for (auto& t : _bands) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    }
}

SDL_Texture* GpuTexture::bandTexture(int band, SDL_Renderer* renderer) {
    if (_released || _failed || !renderer || band < 0 || band >= numBands()) return nullptr;
    if (_renderer != renderer && _renderer && complete()) {
        if (_pixels.empty()) return nullptr; // lives on another renderer and no copy to move over
        destroyBands();
    }
    if (!complete()) {
        if (_pixels.empty()) return _renderer == renderer ? _bands[size_t(band)] : nullptr; // still being filled
        if (!uploadAll(renderer, _pixels.data(), width() * 4)) return nullptr;
    }
    return _bands[size_t(band)];
}

void GpuTexture::release() {
    if (_released) return;
    _released = true;
    destroyBands();
    _renderer = nullptr;
    std::vector<uint8_t>().swap(_pixels);
    TextureMemory::remove(bytes());
}

void GpuTexture::releaseAllOn(SDL_Renderer* renderer) {
    for (GpuTexture* t : registry()) {
        if (t->_renderer != renderer) continue;
        // Keep a CPU copy alive so the picture can move to another renderer later.
        if (t->_pixels.empty()) {
            t->release();
        } else {
            t->destroyBands();
            t->_renderer = nullptr;
        }
    }
}

} // namespace engine

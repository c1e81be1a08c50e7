/*
 * Keeps each picture in one renderer texture, with an optional pixel copy to rebuild it from. A
 * picture gets storage in acquire, is filled through uploadRows (whole by uploadAll, or band by
 * band by its caller) and gives the storage up in dropTexture, which can leave a pool-sized
 * texture among the spares for acquire to take again. sdlTexture moves a picture to another
 * renderer when its pixels are at hand. The set of live pictures and the spares are shared by the
 * whole process.
 */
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
    // Textures held by other statics may be destroyed late in shutdown, and their destructors
    // still need this set to erase themselves from.
    static auto* live = new std::unordered_set<GpuTexture*>(); // process-wide bookkeeping, never destroyed
    return *live;
}

// An SDL texture belongs to the renderer that created it, so a spare can be handed out again on
// that renderer alone.
struct Spare {
    SDL_Renderer* renderer;
    SDL_Texture* texture;
};
struct Pool {
    std::vector<Spare> spares;
    size_t capacity = 3;
};
Pool& pool() {
    static auto* p = new Pool(); // process-wide like the renderer textures it holds, never destroyed
    return *p;
}
constexpr size_t kPoolBytes = size_t(GpuTexture::POOL_SIDE) * GpuTexture::POOL_SIDE * 4;

// SDL's RGBA32 means the bytes R, G, B, A in memory on either byte order, as the pixel rows are
// laid out. Null when SDL cannot create the texture, which callers must check.
SDL_Texture* newTexture(SDL_Renderer* renderer, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// A pooled texture costs its whole 16 MiB: only a page that fills most of it takes one, a smaller page
// gets a texture of its own size (cheaper to make, and no memory held for nothing).
bool poolable(int w, int h) {
    // At the full height of 2048 a page needs a width of 1536 to reach 0.75: 2048x1536 qualifies,
    // 2048x1500 (about 0.73) does not.
    const double fill = double(w) * double(h) / (double(GpuTexture::POOL_SIDE) * GpuTexture::POOL_SIDE);
    return w <= GpuTexture::POOL_SIDE && h <= GpuTexture::POOL_SIDE && std::max(w, h) > GpuTexture::POOL_MIN_SIDE &&
           fill >= GpuTexture::POOL_MIN_FILL;
}
} // namespace

void TextureMemory::add(size_t bytes) {
    _bytes += bytes;
    ++_count;
}

// Moves the generation because a picture went away; add leaves it alone, as a new picture has
// nothing to draw yet.
void TextureMemory::remove(size_t bytes) {
    _bytes -= bytes;
    --_count;
    ++_generation;
}

GpuTexture::GpuTexture(int width, int height) : TextureBase(width, height) {
    TextureMemory::add(bytes());
    registry().insert(this);
}

GpuTexture::~GpuTexture() {
    release();
    registry().erase(this);
}

std::shared_ptr<GpuTexture> GpuTexture::create(SDL_Renderer* renderer, int width, int height, const uint8_t* pixels,
                                               int pitch, bool keepCpuCopy) {
    // A bad side becomes 1 and the picture transparent, so the caller still gets a texture. The
    // pixels are ignored because they no longer match the size.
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
    // A failed direct upload leaves _failed set, and uploadRows would then refuse the second try
    // from the copy. Dropping the texture makes that try acquire a fresh one.
    t->_failed = false;
    t->dropTexture();
    // The copy is packed tight whatever the source pitch: a row of 100 pixels takes 400 bytes here
    // even if the source strides 512. sdlTexture relies on this when it uploads with width * 4.
    t->_pixels.assign(row * size_t(height), 0);
    if (pixels)
        for (int y = 0; y < height; ++y)
            std::memcpy(t->_pixels.data() + row * size_t(y), pixels + stride * size_t(y), row);
    if (renderer) t->uploadAll(renderer, t->_pixels.data(), int(row));
    return t;
}

std::shared_ptr<GpuTexture> GpuTexture::createEmpty(SDL_Renderer* renderer, int width, int height) {
    auto t = std::make_shared<GpuTexture>(std::max(width, 1), std::max(height, 1));
    // A failed picture is still returned, not null: uploadRows then gives false and sdlTexture
    // null.
    if (!renderer || !t->acquire(renderer, true)) t->_failed = true;
    return t;
}

// Overwrites _texture without freeing it, so the picture must hold none when this is called.
bool GpuTexture::acquire(SDL_Renderer* renderer, bool fromPool) {
    _renderer = renderer;
    _rowsUploaded = 0;
    _texture = nullptr;
    _pooled = false;
    if (fromPool && poolable(width(), height())) {
        auto& spares = pool().spares;
        const auto it =
            std::find_if(spares.begin(), spares.end(), [renderer](const Spare& s) { return s.renderer == renderer; });
        if (it != spares.end()) {
            _texture = it->texture;
            spares.erase(it);
            // The pooled figure covers waiting spares; a texture in use is counted through its
            // picture instead.
            TextureMemory::_pooled -= kPoolBytes;
            _pooled = true;
        } else if (s_poolGrowth) {
            _texture = newTexture(renderer, POOL_SIDE, POOL_SIDE);
            _pooled = true;
        }
    }
    if (_pooled) {
        // Texture coordinates depend on the storage size: a page 2000 wide in pooled storage spans
        // 2000/2048 of it.
        setStorageSize(POOL_SIDE, POOL_SIDE);
    } else {
        _texture = newTexture(renderer, width(), height());
        setStorageSize(width(), height());
    }
    if (!_texture) platform::debugLog(std::string("GpuTexture: no texture: ") + SDL_GetError());
    return _texture != nullptr;
}

bool GpuTexture::uploadRows(int first, int count, const uint8_t* pixels, int pitch) {
    if (_released || _failed || !_texture || !pixels || first < 0 || count <= 0 || first >= height()) return false;
    count = std::min(count, height() - first);
    // `pixels` is row 0 of the whole picture, not of the band. With height 100, first 96 and count
    // 16, four rows go up, starting 96 pitches in.
    const uint8_t* top = pixels + size_t(first) * size_t(pitch);
    const SDL_Rect rows{0, first, width(), count};
    bool ok = SDL_UpdateTexture(_texture, &rows, top, pitch) == 0;
    // In a larger pooled texture, repeat the last column and row once, so that sampling at the
    // picture's edge never reads what an earlier page left there.
    if (ok && storageWidth() > width()) {
        const SDL_Rect column{width(), first, 1, count};
        ok = SDL_UpdateTexture(_texture, &column, top + size_t(width() - 1) * 4, pitch) == 0;
    }
    if (ok && first + count == height() && storageHeight() > height()) {
        const SDL_Rect below{0, height(), width(), 1};
        ok = SDL_UpdateTexture(_texture, &below, pixels + size_t(height() - 1) * size_t(pitch), pitch) == 0;
    }
    if (!ok) {
        platform::debugLog(std::string("GpuTexture: upload failed: ") + SDL_GetError());
        _failed = true;
        return false;
    }
    // Rows arrive in order; a picture becomes drawable when the last one is up.
    _rowsUploaded = std::max(_rowsUploaded, first + count);
    // Just the highest row end is kept, so bands must go up from row 0 without gaps. Uploading
    // again into a whole picture also moves the generation, which lets a stage notice the new
    // pixels.
    if (complete()) ++TextureMemory::_generation;
    return true;
}

bool GpuTexture::uploadAll(SDL_Renderer* renderer, const uint8_t* pixels, int pitch) {
    if (!_texture && !acquire(renderer, false)) {
        _failed = true;
        return false;
    }
    if (!uploadRows(0, height(), pixels, pitch)) return false;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    if (!_keepCpuCopy) std::vector<uint8_t>().swap(_pixels);
    return true;
}

void GpuTexture::keepCopy(const uint8_t* pixels, int pitch) {
    if (_released || !pixels) return;
    _keepCpuCopy = true;
    const size_t row = size_t(width()) * 4;
    _pixels.resize(row * size_t(height()));
    for (int y = 0; y < height(); ++y)
        std::memcpy(_pixels.data() + row * size_t(y), pixels + size_t(pitch) * size_t(y), row);
}

void GpuTexture::dropTexture() {
    if (_texture) {
        auto& p = pool();
        // Needs _renderer still set, as the spare is filed under it. Beyond the capacity, or with
        // storage of the picture's own size, the texture is destroyed.
        if (_pooled && p.spares.size() < p.capacity) {
            p.spares.push_back({_renderer, _texture});
            TextureMemory::_pooled += kPoolBytes;
        } else {
            SDL_DestroyTexture(_texture);
        }
    }
    _texture = nullptr;
    _renderer = nullptr;
    _pooled = false;
    _rowsUploaded = 0;
}

SDL_Texture* GpuTexture::sdlTexture(SDL_Renderer* renderer) {
    if (_released || _failed || !renderer) return nullptr;
    // A texture already here but partly filled gives null rather than a re-upload, so the bands in
    // progress are kept.
    if (_texture && _renderer == renderer) return complete() ? _texture : nullptr;
    if (_pixels.empty()) return nullptr; // lives on another renderer, or being filled, with no copy to move over
    dropTexture();
    return uploadAll(renderer, _pixels.data(), width() * 4) ? _texture : nullptr;
}

void GpuTexture::release() {
    if (_released) return;
    // Set once and not cleared, so a second call, or the destructor after a release, does not
    // subtract the bytes twice.
    _released = true;
    dropTexture();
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
            t->dropTexture();
        }
    }
    // This must follow the loop above, whose release and dropTexture calls may just have added
    // spares of this renderer.
    auto& spares = pool().spares;
    for (auto it = spares.begin(); it != spares.end();) {
        if (it->renderer != renderer) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->texture);
        TextureMemory::_pooled -= kPoolBytes;
        it = spares.erase(it);
    }
}

void GpuTexture::setPoolGrowth(bool on) { s_poolGrowth = on; }

void GpuTexture::setPoolCapacity(size_t count) {
    auto& p = pool();
    p.capacity = count;
    while (p.spares.size() > count) {
        SDL_DestroyTexture(p.spares.back().texture);
        TextureMemory::_pooled -= kPoolBytes;
        p.spares.pop_back();
    }
}

size_t GpuTexture::pooledCount() { return pool().spares.size(); }

void GpuTexture::trimPool(size_t keep) {
    auto& spares = pool().spares;
    while (spares.size() > keep) {
        SDL_DestroyTexture(spares.back().texture);
        TextureMemory::_pooled -= kPoolBytes;
        spares.pop_back();
    }
}

void GpuTexture::warmPool(SDL_Renderer* renderer, size_t count) {
    auto& p = pool();
    count = std::min(count, p.capacity);
    // Spares of other renderers are left out, as acquire could not use them here. With one spare,
    // a capacity of 3 and a request for 5, two textures are made.
    size_t mine = size_t(std::count_if(p.spares.begin(), p.spares.end(),
                                       [renderer](const Spare& s) { return s.renderer == renderer; }));
    for (; renderer && mine < count; ++mine) {
        SDL_Texture* t = newTexture(renderer, POOL_SIDE, POOL_SIDE);
        if (!t) return;
        p.spares.push_back({renderer, t});
        TextureMemory::_pooled += kPoolBytes;
    }
}

} // namespace engine

#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/TextureBase.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Process-wide count of the pixel bytes held by live textures (w × h × 4 each), so tests and the
// memory figures can check that released pages really go away. Page-sized textures kept for reuse
// count apart, as pooled. `generation` moves whenever a picture becomes drawable or goes away, so a
// stage can tell that what it shows changed without anyone touching the display tree.
class TextureMemory {
public:
    static size_t liveBytes() { return _bytes.load(); }
    static size_t liveCount() { return _count.load(); }
    static size_t pooledBytes() { return _pooled.load(); }
    static uint64_t generation() { return _generation.load(); }

private:
    friend class GpuTexture;
    static void add(size_t bytes);
    static void remove(size_t bytes);
    static inline std::atomic<size_t> _bytes{0};
    static inline std::atomic<size_t> _count{0};
    static inline std::atomic<size_t> _pooled{0};
    static inline std::atomic<uint64_t> _generation{0};
};

// A picture in renderer memory made from straight-alpha RGBA pixels (bytes R, G, B, A): always one
// renderer texture. Made without a renderer it keeps the pixels and goes up on the first draw
// (`sdlTexture`), which lets text and tests build textures anywhere. A big picture is made empty
// (`createEmpty`) and filled a band of rows at a time (`uploadRows`), so a large upload never stalls
// one frame. Creating a page-sized texture costs over 10 ms on the software and llvmpipe renderers,
// so released pages leave their texture in a small pool and the next page takes it over. Main thread only.
class GpuTexture final : public TextureBase {
public:
    // Pages up to this side share pooled textures of exactly this side; smaller pictures get their own.
    static constexpr int POOL_SIDE = 2048;
    static constexpr int POOL_MIN_SIDE = 1024;
    // ...and that cover at least this share of a pooled texture's area.
    static constexpr double POOL_MIN_FILL = 0.75;

    // `pitch` 0 means tightly packed. Null pixels give a transparent picture.
    static std::shared_ptr<GpuTexture> create(SDL_Renderer* renderer, int width, int height, const uint8_t* pixels,
                                              int pitch = 0, bool keepCpuCopy = false);
    // An empty picture on `renderer`, to be filled with uploadRows; drawable once every row is up. A
    // page-sized one may sit in a larger pooled texture: draw it through Texture, whose coordinates
    // account for that (storageWidth/Height).
    static std::shared_ptr<GpuTexture> createEmpty(SDL_Renderer* renderer, int width, int height);
    GpuTexture(int width, int height);
    ~GpuTexture() override;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    // Uploads rows [first, first + count) from the whole picture's pixels; false on failure.
    [[nodiscard]] bool uploadRows(int first, int count, const uint8_t* pixels, int pitch);
    int rowsUploaded() const { return _rowsUploaded; }
    bool complete() const { return _rowsUploaded >= height(); }

    // The texture on `renderer`, uploading pending pixels first; null while being filled, once
    // released, or on failure.
    SDL_Texture* sdlTexture(SDL_Renderer* renderer);
    // The texture when it is whole on `renderer`, else null (then use sdlTexture): the per-draw fast path.
    SDL_Texture* readyTexture(SDL_Renderer* renderer) const {
        return _texture && _renderer == renderer && !_released && _rowsUploaded >= height() ? _texture : nullptr;
    }

    // Frees the renderer memory now, even while images still point at it (they then draw nothing).
    void release();
    bool released() const { return _released; }
    bool uploaded() const { return !_released && _texture && complete(); }
    // Keeps a copy of the uploaded pixels, for a renderer that may lose its textures.
    void keepCopy(const uint8_t* pixels, int pitch);
    // RGBA copy when kept (or not uploaded yet); empty otherwise.
    const std::vector<uint8_t>& pixels() const { return _pixels; }

    // Drops every texture living on `renderer`, pooled ones too; call before destroying an SDL_Renderer.
    static void releaseAllOn(SDL_Renderer* renderer);
    // Spare page-sized textures kept per process (default 3); 0 turns the pool off and empties it.
    static void setPoolCapacity(size_t count);
    // Off: a page that finds no spare gets a texture of its own size, not a pool-sized one (start-up,
    // where each pool-sized texture costs the driver 16 MiB of zeroing before the first screen).
    static void setPoolGrowth(bool on);
    static size_t pooledCount();
    // Frees spare textures beyond `keep` (a screen that loads nothing soon need not hold them).
    static void trimPool(size_t keep);
    // Fills the pool on `renderer` up to `count` textures (at most the capacity); for a loading screen
    // or start-up, where a frame may take long.
    static void warmPool(SDL_Renderer* renderer, size_t count);

private:
    // Pooled storage only for pages made empty: their users take texture coordinates from the storage.
    bool acquire(SDL_Renderer* renderer, bool fromPool);
    bool uploadAll(SDL_Renderer* renderer, const uint8_t* pixels, int pitch);
    void dropTexture();

    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    static inline bool s_poolGrowth = true;
    bool _pooled = false; // the texture is a pool-sized one and goes back there
    int _rowsUploaded = 0;
    std::vector<uint8_t> _pixels;
    bool _keepCpuCopy = false;
    bool _released = false;
    bool _failed = false;
};

} // namespace engine

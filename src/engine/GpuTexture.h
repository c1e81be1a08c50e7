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
// memory figures can check that released pages really go away.
class TextureMemory {
public:
    static size_t liveBytes() { return _bytes.load(); }
    static size_t liveCount() { return _count.load(); }

private:
    friend class GpuTexture;
    static void add(size_t bytes);
    static void remove(size_t bytes);
    static inline std::atomic<size_t> _bytes{0};
    static inline std::atomic<size_t> _count{0};
};

// A picture in renderer memory made from straight-alpha RGBA pixels (bytes R, G, B, A). Made without
// a renderer it keeps the pixels and goes up on the first draw (`sdlTexture`), which lets text and
// tests build textures anywhere. A big picture can live in bands of rows, one renderer texture each:
// creating and filling a band per frame keeps a large upload from stalling one frame (creating one
// 2048 × 2048 texture alone costs over 10 ms on the software and llvmpipe renderers). Main thread only.
class GpuTexture final : public TextureBase {
public:
    // `pitch` 0 means tightly packed. Null pixels give a transparent picture.
    static std::shared_ptr<GpuTexture> create(SDL_Renderer* renderer, int width, int height, const uint8_t* pixels,
                                              int pitch = 0, bool keepCpuCopy = false);
    // An empty picture of bands of `bandRows` rows, to be filled with uploadBand.
    static std::shared_ptr<GpuTexture> createBanded(SDL_Renderer* renderer, int width, int height, int bandRows);
    GpuTexture(int width, int height);
    ~GpuTexture() override;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    int numBands() const { return int(_bands.size()); }
    int bandRows() const { return _bandRows; }
    // Creates band `band` and fills it from the whole picture's pixels; false on failure.
    bool uploadBand(int band, const uint8_t* pixels, int pitch);
    bool complete() const;

    // The (first) band's texture on `renderer`, uploading pending pixels first; null once released or on failure.
    SDL_Texture* sdlTexture(SDL_Renderer* renderer) { return bandTexture(0, renderer); }
    SDL_Texture* bandTexture(int band, SDL_Renderer* renderer);
    // The one-band texture when it is already on `renderer`, else null (then use sdlTexture): the per-draw fast path.
    SDL_Texture* readyTexture(SDL_Renderer* renderer) const {
        return !_released && !_failed && renderer && _renderer == renderer && _bands.size() == 1 ? _bands[0] : nullptr;
    }
    // Rows of band `band`'s texture: its own rows plus one shared with the next band, so that
    // smooth scaling reads the right neighbours at the seam.
    int bandTextureRows(int band) const;

    // Frees the renderer memory now, even while images still point at it (they then draw nothing).
    void release();
    bool released() const { return _released; }
    bool uploaded() const;
    // RGBA copy when kept (or not uploaded yet); empty otherwise.
    const std::vector<uint8_t>& pixels() const { return _pixels; }

    // Drops every texture living on `renderer`; call before destroying an SDL_Renderer.
    static void releaseAllOn(SDL_Renderer* renderer);

private:
    void setBands(int bandRows);
    bool uploadAll(SDL_Renderer* renderer, const uint8_t* pixels, int pitch);
    void destroyBands();

    SDL_Renderer* _renderer = nullptr;
    std::vector<SDL_Texture*> _bands;
    int _bandRows = 0;
    std::vector<uint8_t> _pixels;
    bool _keepCpuCopy = false;
    bool _released = false;
    bool _failed = false;
};

} // namespace engine

#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <typeinfo>

#include "engine/DisplayObject.h"
#include "engine/GpuTexture.h"
#include "engine/Stage.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace engine {

static_assert(sizeof(Rgba) == sizeof(SDL_Color) && offsetof(Rgba, a) == offsetof(SDL_Color, a),
              "vertex colours go to SDL as they are");

namespace {
SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    default:
        return SDL_BLENDMODE_BLEND;
    }
}
} // namespace

Renderer::Renderer(SDL_Renderer* sdl, bool takeOwnership) : _sdl(sdl), _owns(takeOwnership) {
    SDL_RendererInfo info{};
    if (_sdl && SDL_GetRendererInfo(_sdl, &info) == 0) _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _vertices.reserve(4 * 256);
}

std::unique_ptr<Renderer> Renderer::createSoftware(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        platform::debugLog(std::string("Renderer: no software renderer: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    auto r = std::make_unique<Renderer>(sdl, true);
    r->_surface = surface;
    r->_software = true;
    return r;
}

Renderer::~Renderer() {
    if (!_owns || !_sdl) return;
    GpuTexture::releaseAllOn(_sdl);
    SDL_DestroyRenderer(_sdl);
    if (_surface) SDL_FreeSurface(_surface);
}

void Renderer::outputSize(int& width, int& height) const {
    width = height = 0;
    if (_sdl) SDL_GetRendererOutputSize(_sdl, &width, &height);
}

void Renderer::beginFrame(uint32_t clearRgb, float clearAlpha) {
    _frame = {};
    _clips.clear();
    _vertices.clear();
    outputSize(_targetW, _targetH);
    updateClipBounds();
    if (!_sdl) return;
    SDL_RenderSetClipRect(_sdl, nullptr);
    const Rgba c = Rgba::fromRgb(clearRgb, clearAlpha);
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_sdl, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_sdl);
}

void Renderer::endFrame() {
    flush();
    if (_sdl && !_clips.empty()) SDL_RenderSetClipRect(_sdl, nullptr);
    _clips.clear();
    updateClipBounds();
    _lastFrame = _frame;
}

void Renderer::renderFrame(DisplayObject& root, uint32_t clearRgb, float clearAlpha) {
    beginFrame(clearRgb, clearAlpha);
    root.renderTo(*this);
    endFrame();
}

void Renderer::renderStage(Stage& stage) {
    if (_lastStageRaw != &stage || _lastStage.expired()) {
        _lastStage = stage.sharedAs<Stage>();
        _lastStageRaw = &stage;
    }
    renderFrame(stage, stage.color());
}

void Renderer::present() {
    if (_sdl) SDL_RenderPresent(_sdl);
}

bool Renderer::outsideClip(const Vertex (&v)[4]) const {
    float l = v[0].x, r = v[0].x, t = v[0].y, b = v[0].y;
    for (const auto& p : v) {
        l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
    }
    return _clipEmpty || r <= _clipL || b <= _clipT || l >= _clipR || t >= _clipB;
}

void Renderer::updateClipBounds() {
    if (_clips.empty()) {
        _clipEmpty = false;
        _clipL = _clipT = 0;
        _clipR = float(_targetW);
        _clipB = float(_targetH);
        return;
    }
    const Clip& c = _clips.back();
    _clipEmpty = c.w <= 0 || c.h <= 0;
    _clipL = float(c.x);
    _clipT = float(c.y);
    _clipR = float(c.x + c.w);
    _clipB = float(c.y + c.h);
}

void Renderer::drawQuad(const Vertex (&corners)[4], const TextureBase* texture, BlendMode blend) {
    if (corners[0].color.a == 0 && corners[1].color.a == 0 && corners[2].color.a == 0 && corners[3].color.a == 0 &&
        blend != BlendMode::None)
        return;
    if (outsideClip(corners)) return;
    // The same picture as the quad before: the run goes on, no lookup needed.
    if (!_vertices.empty() && _runBaseKnown && texture == _runBase && blend == _runBlend) {
        _vertices.insert(_vertices.end(), std::begin(corners), std::end(corners));
        ++_frame.quads;
        return;
    }
    // Pictures exist as GpuTextures here; any other base is a stand-in, drawn as a plain quad.
    // GpuTexture is final, so a type check does what a dynamic_cast would, for less.
    auto* gpu = texture && typeid(*texture) == typeid(GpuTexture)
                    ? static_cast<GpuTexture*>(const_cast<TextureBase*>(texture))
                    : nullptr;
    if (!gpu) {
        submit(corners, nullptr, blend);
    } else if (SDL_Texture* ready = gpu->readyTexture(_sdl)) {
        submit(corners, ready, blend);
    } else if (gpu->numBands() > 1) {
        drawBanded(corners, *gpu, blend);
        return;
    } else if (SDL_Texture* t = gpu->sdlTexture(_sdl)) {
        submit(corners, t, blend);
    } else {
        return; // released or failed: draw nothing rather than a white block
    }
    _runBase = texture;
    _runBaseKnown = true;
}

void Renderer::submit(const Vertex (&corners)[4], SDL_Texture* texture, BlendMode blend) {
    if (!_vertices.empty() && (texture != _runTexture || blend != _runBlend)) flush();
    _runBaseKnown = false;
    _runTexture = texture;
    _runBlend = blend;
    _vertices.insert(_vertices.end(), std::begin(corners), std::end(corners));
    ++_frame.quads;
}

// A quad over a banded picture becomes one quad per band it covers: corners and colours are
// interpolated down the left and right edges, v is mapped into each band's own texture.
void Renderer::drawBanded(const Vertex (&c)[4], GpuTexture& texture, BlendMode blend) {
    const float h = float(texture.height()), rows = float(texture.bandRows());
    const float yTop = c[0].v * h, yBottom = c[2].v * h;
    if (yTop == yBottom) return;
    const auto lerp = [](const Vertex& a, const Vertex& b, float t) {
        const auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t + 0.5f); };
        return Vertex{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                      Rgba{mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                           mix(a.color.a, b.color.a)},
                      a.u, a.v};
    };
    const float lo = std::min(yTop, yBottom), hi = std::max(yTop, yBottom);
    for (int band = int(lo / rows); band < texture.numBands() && float(band) * rows < hi; ++band) {
        SDL_Texture* t = texture.bandTexture(band, _sdl);
        if (!t) return;
        const float b0 = std::max(lo, float(band) * rows), b1 = std::min(hi, float(band + 1) * rows);
        if (b1 <= b0) continue;
        // Along the quad from its top edge (t = 0) to its bottom edge (t = 1).
        const float t0 = (b0 - yTop) / (yBottom - yTop), t1 = (b1 - yTop) / (yBottom - yTop);
        const float texRows = float(texture.bandTextureRows(band)), top = float(band) * rows;
        Vertex q[4] = {lerp(c[0], c[2], t0), lerp(c[1], c[3], t0), lerp(c[0], c[2], t1), lerp(c[1], c[3], t1)};
        q[0].v = q[1].v = (yTop + (yBottom - yTop) * t0 - top) / texRows;
        q[2].v = q[3].v = (yTop + (yBottom - yTop) * t1 - top) / texRows;
        submit(q, t, blend);
    }
}

void Renderer::flush() {
    if (_vertices.empty() || !_sdl) {
        _vertices.clear();
        return;
    }
    const int quads = int(_vertices.size() / 4);
    for (int q = int(_indices.size() / 6); q < quads; ++q) {
        // Two triangles sharing the top-left to bottom-right diagonal: the layout SDL's software renderer
        // recognises as a rectangle; with the other diagonal it misreads some scaled quads and crashes.
        const int b = 4 * q;
        _indices.insert(_indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    if (_runTexture)
        SDL_SetTextureBlendMode(_runTexture, sdlBlend(_runBlend));
    else
        SDL_SetRenderDrawBlendMode(_sdl, sdlBlend(_runBlend));
    const Vertex* v = _vertices.data();
    constexpr int stride = int(sizeof(Vertex));
    if (SDL_RenderGeometryRaw(_sdl, _runTexture, &v->x, stride, reinterpret_cast<const SDL_Color*>(&v->color), stride,
                              &v->u, stride, int(_vertices.size()), _indices.data(), quads * 6, sizeof(int)) != 0) {
        platform::debugLog(std::string("Renderer: SDL_RenderGeometry failed: ") + SDL_GetError());
    }
    ++_frame.drawCalls;
    _vertices.clear();
    _runBaseKnown = false;
}

void Renderer::applyClip() {
    updateClipBounds();
    if (!_sdl) return;
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_sdl, nullptr);
        return;
    }
    const Clip& c = _clips.back();
    const SDL_Rect r{c.x, c.y, std::max(c.w, 0), std::max(c.h, 0)};
    SDL_RenderSetClipRect(_sdl, &r);
}

void Renderer::pushClip(const Rect& stageRect) {
    flush();
    const int l = int(std::lround(stageRect.x)), t = int(std::lround(stageRect.y));
    Clip c{l, t, int(std::lround(stageRect.right())) - l, int(std::lround(stageRect.bottom())) - t};
    if (!_clips.empty()) {
        const Clip& o = _clips.back();
        const int r = std::min(c.x + c.w, o.x + o.w), b = std::min(c.y + c.h, o.y + o.h);
        c.x = std::max(c.x, o.x);
        c.y = std::max(c.y, o.y);
        c.w = std::max(r - c.x, 0);
        c.h = std::max(b - c.y, 0);
    }
    _clips.push_back(c);
    applyClip();
}

void Renderer::popClip() {
    if (_clips.empty()) return;
    flush();
    _clips.pop_back();
    applyClip();
}

std::vector<uint8_t> Renderer::readPixels(int width, int height) {
    flush();
    std::vector<uint8_t> out(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    if (out.empty() || !_sdl) return out;
    const SDL_Rect all{0, 0, width, height};
    if (SDL_RenderReadPixels(_sdl, &all, SDL_PIXELFORMAT_RGBA32, out.data(), width * 4) != 0) {
        platform::debugLog(std::string("Renderer: cannot read pixels: ") + SDL_GetError());
        out.clear();
    }
    return out;
}

std::vector<uint8_t> Renderer::renderToPixels(DisplayObject& object, int width, int height,
                                              std::optional<Matrix> localToBitmap) {
    if (!_sdl || width <= 0 || height <= 0) return {};
    flush();
    SDL_Texture* target = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_Texture* previous = SDL_GetRenderTarget(_sdl);
    if (!target || SDL_SetRenderTarget(_sdl, target) != 0) {
        platform::debugLog(std::string("Renderer: no off-screen target: ") + SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        return {};
    }
    // Keep the frame in progress intact: this draw has its own clips, size and counters.
    const auto savedClips = std::move(_clips);
    _clips.clear();
    const RenderStats savedFrame = _frame, savedLast = _lastFrame;
    const int savedW = _targetW, savedH = _targetH;

    beginFrame(0x000000, 0.0f);
    _targetW = width;
    _targetH = height;
    updateClipBounds();
    const Matrix place = localToBitmap ? *localToBitmap : Matrix{};
    // render() applies the object's own transform on top of the parent's; undo it to stay local.
    if (object.visible() && object.alpha() > 0)
        object.render(*this, place * object.transformationMatrix().inverted(), 1.0f);
    endFrame();
    std::vector<uint8_t> pixels = readPixels(width, height);

    SDL_SetRenderTarget(_sdl, previous);
    SDL_DestroyTexture(target);
    _clips = savedClips;
    _frame = savedFrame;
    _lastFrame = savedLast;
    _targetW = savedW;
    _targetH = savedH;
    applyClip();
    return pixels;
}

// An SDL stream that appends everything written to `out`.
static SDL_RWops* memoryWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        const auto size = Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
        return offset == 0 && whence != RW_SEEK_SET ? size : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

bool Renderer::writePng(const std::vector<uint8_t>& rgba, int width, int height, const std::filesystem::path& path) {
    if (rgba.size() < size_t(width) * size_t(height) * 4 || width <= 0 || height <= 0) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    // Encoded in memory, then written with every write checked: SDL's file writer does not report
    // a full disk.
    std::string png;
    const bool encoded = s && IMG_SavePNG_RW(s, memoryWriter(png), 1) == 0;
    if (!encoded) platform::debugLog("Renderer: cannot encode " + path.string() + ": " + IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return encoded && platform::files::writeWhole(path, png);
}

bool Renderer::saveStagePng(Stage& stage, const std::filesystem::path& path) {
    const int w = int(std::lround(stage.stageWidth())), h = int(std::lround(stage.stageHeight()));
    if (!_sdl || w <= 0 || h <= 0) return false;
    flush();
    SDL_Texture* target = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_Texture* previous = SDL_GetRenderTarget(_sdl);
    if (!target || SDL_SetRenderTarget(_sdl, target) != 0) {
        platform::debugLog(std::string("Renderer: no off-screen target: ") + SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        return false;
    }
    const RenderStats savedLast = _lastFrame;
    renderFrame(stage, stage.color(), 1.0f);
    auto pixels = readPixels(w, h);
    _lastFrame = savedLast;
    SDL_SetRenderTarget(_sdl, previous);
    SDL_DestroyTexture(target);
    return writePng(pixels, w, h, path);
}

bool Renderer::saveStagePng(const std::filesystem::path& path) {
    auto stage = _lastStage.lock();
    if (!stage) {
        platform::debugLog("Renderer: no stage drawn yet, nothing to save");
        return false;
    }
    return saveStagePng(*stage, path);
}

} // namespace engine

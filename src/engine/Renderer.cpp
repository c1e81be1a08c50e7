#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <typeinfo>

#include "engine/DisplayObject.h"
#include "engine/GpuTexture.h"
#include "engine/Stage.h"
#include "platform/ImageCodec.h"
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

namespace {
// True when the quad's edges run along the axes (the layout SDL's software renderer draws as a rectangle).
bool axisAligned(const Vertex (&v)[4]) {
    return (v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x) ||
           (v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y);
}

// Draws into a fresh off-screen texture while it lives, then puts the previous target back: the one
// way renderToPixels and saveStagePng borrow the renderer.
class OffscreenTarget {
public:
    OffscreenTarget(SDL_Renderer* sdl, int width, int height)
        : _sdl(sdl), _previous(SDL_GetRenderTarget(sdl)),
          _texture(SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height)) {
        _ok = _texture && SDL_SetRenderTarget(_sdl, _texture.get()) == 0;
        if (!_ok) platform::debugLog(std::string("Renderer: no off-screen target: ") + SDL_GetError());
    }
    ~OffscreenTarget() {
        if (_ok) SDL_SetRenderTarget(_sdl, _previous);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    explicit operator bool() const { return _ok; }

private:
    SDL_Renderer* _sdl;
    SDL_Texture* _previous;
    platform::TexturePtr _texture;
    bool _ok = false;
};

Vertex mix(const Vertex& a, const Vertex& b, float t) {
    const auto m = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t + 0.5f); };
    return {a.x + (b.x - a.x) * t,
            a.y + (b.y - a.y) * t,
            {m(a.color.r, b.color.r), m(a.color.g, b.color.g), m(a.color.b, b.color.b), m(a.color.a, b.color.a)},
            a.u + (b.u - a.u) * t,
            a.v + (b.v - a.v) * t};
}
} // namespace

Renderer::Renderer(platform::RendererPtr sdl) : Renderer(sdl.get()) {
    _owned = std::move(sdl);
}

Renderer::Renderer(SDL_Renderer* sdl) : _sdl(sdl) {
    SDL_RendererInfo info{};
    if (_sdl && SDL_GetRendererInfo(_sdl, &info) == 0) _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _vertices.reserve(4 * 256);
    if (_sdl) SDL_AddEventWatch(&Renderer::watchOutput, this);
}

int Renderer::watchOutput(void* renderer, SDL_Event* e) {
    bool stale = e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET;
    if (e->type == SDL_WINDOWEVENT) {
        const auto w = e->window.event;
        stale = w == SDL_WINDOWEVENT_SIZE_CHANGED || w == SDL_WINDOWEVENT_RESIZED ||
                w == SDL_WINDOWEVENT_DISPLAY_CHANGED || w == SDL_WINDOWEVENT_MAXIMIZED ||
                w == SDL_WINDOWEVENT_RESTORED;
    }
    if (stale) static_cast<Renderer*>(renderer)->_outputStale = true;
    return 1;
}

std::unique_ptr<Renderer> Renderer::createSoftware(int width, int height) {
    auto target = platform::createSoftwareTarget(width, height);
    if (!target.renderer) {
        platform::debugLog(std::string("Renderer: no software renderer: ") + SDL_GetError());
        return nullptr;
    }
    auto r = std::make_unique<Renderer>(target.renderer.get());
    r->_surface = target.surface.get();
    r->_software = true;
    r->_target = std::move(target);
    return r;
}

Renderer::~Renderer() {
    if (_sdl) SDL_DelEventWatch(&Renderer::watchOutput, this);
    // A renderer that goes with this object takes its textures' SDL copies with it.
    if (_owned || _target.renderer) GpuTexture::releaseAllOn(_sdl);
}

void Renderer::outputSize(int& width, int& height) const {
    width = height = 0;
    if (!_sdl) return;
    // A logical size (a stage shown scaled in a window) is what drawing coordinates span.
    SDL_RenderGetLogicalSize(_sdl, &width, &height);
    if (width <= 0 || height <= 0) SDL_GetRendererOutputSize(_sdl, &width, &height);
}

void Renderer::beginFrame(uint32_t clearRgb, float clearAlpha) {
    _frame = {};
    _clips.clear();
    _vertices.clear();
    _runStart = 0;
    outputSize(_targetW, _targetH);
    updateClipBounds();
    if (!_sdl) return;
    setSdlClip(nullptr);
    const Rgba c = Rgba::fromRgb(clearRgb, clearAlpha);
    SDL_SetRenderDrawColor(_sdl, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_sdl);
}

void Renderer::endFrame() {
    flush();
    if (_sdl && !_clips.empty()) {
        setSdlClip(nullptr);
        if (recordsLeaves) _kept.commands.push_back({KeptCommand::ClipOff});
    }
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
    if (patchKept(stage)) {
        replayKept();
    } else {
        recordFrame(stage);
    }
    stage.markDrawn();
    _kept.drawnCount = stage.drawnCount();
}

namespace {
// Recordings are numbered across renderers, so a leaf's slot is only ever read by the one that made it.
uint32_t nextRecording() {
    static uint32_t id = 0;
    return ++id;
}

// Takes a changed leaf's quads in place of the ones it drew when the frame was kept; fails when the
// leaf now draws anything the kept frame cannot hold (another picture or blend, another number of
// quads, a clip, or a rotated quad the software renderer would draw as tiles).
class SlotWriter final : public RenderSupport {
public:
    SlotWriter(Vertex* to, int count, const TextureBase* base, BlendMode blend, bool software)
        : _to(to), _count(count), _base(base), _blend(blend), _software(software) {}
    void drawQuad(const Vertex (&corners)[4], const TextureBase* texture,
                                    BlendMode blend) override {
        if (!_ok || texture != _base || blend != _blend || _written + 4 > _count ||
            (_software && !axisAligned(corners))) {
            _ok = false;
            return;
        }
        std::copy(std::begin(corners), std::end(corners), _to + _written);
        _written += 4;
    }
    void pushClip(const Rect&) override { _ok = false; }
    void popClip() override { _ok = false; }
    bool done() const { return _ok && _written == _count; }

private:
    Vertex* _to;
    int _count, _written = 0;
    const TextureBase* _base;
    BlendMode _blend;
    bool _software, _ok = true;
};
} // namespace

void Renderer::recordFrame(Stage& stage) {
    _kept.valid = false;
    _kept.commands.clear();
    _kept.slots.clear();
    _kept.id = nextRecording();
    recordsLeaves = true;
    beginFrame(stage.color());
    stage.renderTo(*this);
    endFrame();
    recordsLeaves = false;
    leaf = nullptr;
    if (!_sdl) return;
    std::swap(_vertices, _kept.vertices);
    _vertices.clear();
    _runStart = 0;
    _kept.stage = &stage;
    _kept.color = stage.color();
    _kept.width = _targetW;
    _kept.height = _targetH;
    _kept.stats = _lastFrame;
    _kept.valid = true;
}

bool Renderer::patchKept(const Stage& stage) {
    if (!_kept.valid || _kept.stage != &stage || _kept.drawnCount != stage.drawnCount() ||
        !stage.onlyLeavesChanged() || _kept.color != stage.color())
        return false;
    if (_outputStale.exchange(false)) {
        int w = 0, h = 0;
        outputSize(w, h);
        if (w != _kept.width || h != _kept.height) return false;
    }
    for (const DisplayObject* o : stage.changedLeaves()) {
        if (o->_slotRecording != _kept.id || o->_slot < 0) return false;
        const KeptSlot& slot = _kept.slots[size_t(o->_slot)];
        SlotWriter writer(_kept.vertices.data() + slot.first, slot.count, slot.base, slot.blend, _software);
        const_cast<DisplayObject*>(o)->render(writer, slot.parentToStage, slot.parentAlpha);
        if (!writer.done()) {
            _kept.valid = false; // partly rewritten: only a new walk makes it whole
            return false;
        }
    }
    return true;
}

// After another target was drawn on: what SDL holds for this one is asked again.
void Renderer::forgetSdlState() {
    _sdlClipOn = true;
    _outputStale = true;
}

void Renderer::setSdlClip(const SDL_Rect* rect) {
    if (!rect && !_sdlClipOn) return;
    SDL_RenderSetClipRect(_sdl, rect);
    _sdlClipOn = rect != nullptr;
}

void Renderer::replayKept() {
    setSdlClip(nullptr);
    const Rgba c = Rgba::fromRgb(_kept.color, 1.0f);
    SDL_SetRenderDrawColor(_sdl, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_sdl);
    for (const KeptCommand& k : _kept.commands) {
        if (k.kind == KeptCommand::Draw) {
            draw(k.texture, k.blend, _kept.vertices.data() + k.first, k.count);
        } else {
            setSdlClip(k.kind == KeptCommand::ClipOff ? nullptr : &k.clip);
        }
    }
    _lastFrame = _kept.stats;
    _lastFrame.replayed = true;
}

void Renderer::noteLeaf(size_t firstVertex, const TextureBase* texture, BlendMode blend) {
    const int added = int(_vertices.size() - firstVertex);
    DisplayObject* o = leaf;
    if (o->_slotRecording == _kept.id) {
        // A leaf drawing more than once: one slot while its quads stay in one run, else none.
        KeptSlot* slot = o->_slot >= 0 ? &_kept.slots[size_t(o->_slot)] : nullptr;
        if (slot && added > 0 && slot->base == texture && slot->blend == blend &&
            size_t(slot->first + slot->count) == firstVertex)
            slot->count += added;
        else
            o->_slot = -1;
        return;
    }
    o->_slotRecording = _kept.id;
    if (added <= 0) {
        o->_slot = -1; // culled or not drawable: a change to it needs a new walk
        return;
    }
    o->_slot = int(_kept.slots.size());
    _kept.slots.push_back({texture, blend, int(firstVertex), added, leafParentToStage, leafParentAlpha});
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
    if (recordsLeaves && leaf) {
        const size_t before = _vertices.size();
        addQuad(corners, texture, blend);
        noteLeaf(before, texture, blend);
        return;
    }
    addQuad(corners, texture, blend);
}

void Renderer::addQuad(const Vertex (&corners)[4], const TextureBase* texture, BlendMode blend) {
    if (corners[0].color.a == 0 && corners[1].color.a == 0 && corners[2].color.a == 0 && corners[3].color.a == 0 &&
        blend != BlendMode::None)
        return;
    if (outsideClip(corners)) return;
    // The same picture as the quad before: the run goes on, no lookup needed.
    if (_vertices.size() > _runStart && _runBaseKnown && texture == _runBase && blend == _runBlend &&
        (!_software || axisAligned(corners))) {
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
        submit(corners, nullptr, blend, 0, 0);
    } else if (SDL_Texture* ready = gpu->readyTexture(_sdl)) {
        submit(corners, ready, blend, gpu->storageWidth(), gpu->storageHeight());
    } else if (SDL_Texture* t = gpu->sdlTexture(_sdl)) {
        submit(corners, t, blend, gpu->storageWidth(), gpu->storageHeight());
    } else {
        return; // released or failed: draw nothing rather than a white block
    }
    _runBase = texture;
    _runBaseKnown = true;
}


void Renderer::submit(const Vertex (&corners)[4], SDL_Texture* texture, BlendMode blend, int texW, int texH) {
    // SDL's software triangle filler works in 32-bit fixed point: a triangle's area times its texture
    // coordinates overflows from about 2.7e5 square pixels with a 1024-pixel texture, which draws streaks
    // or reads outside the texture and crashes. Rotated and skewed quads go to it as tiles small enough
    // for any texture up to 4096 pixels; they share their corners exactly, so no seam opens between them.
    if (_software && !axisAligned(corners)) {
        const auto len = [](const Vertex& a, const Vertex& b) { return std::hypot(b.x - a.x, b.y - a.y); };
        const int nx = int(std::ceil(std::max(len(corners[0], corners[1]), len(corners[2], corners[3])) / SOFT_TILE));
        const int ny = int(std::ceil(std::max(len(corners[0], corners[2]), len(corners[1], corners[3])) / SOFT_TILE));
        if (nx > 1 || ny > 1) {
            // It also rounds each corner's texture coordinates to whole texels: tiles therefore end on
            // texel edges, or a magnified picture would shift by up to a texel from tile to tile.
            gridLines(_tileTx, std::max(nx, 1), corners[0].u, corners[1].u, texW);
            gridLines(_tileTy, std::max(ny, 1), corners[0].v, corners[2].v, texH);
            submitTiles(corners, texture, blend);
            return;
        }
    }
    submitOne(corners, texture, blend);
}

// Fractions 0..1 along an edge from texture coordinate c0 to c1 where `n` tiles meet, on whole
// texels of a `size`-texel texture when it has one.
void Renderer::gridLines(std::vector<float>& out, int n, float c0, float c1, int size) {
    out.clear();
    out.push_back(0);
    const float span = (c1 - c0) * float(size);
    if (size > 0 && std::abs(span) >= float(n)) {
        const float first = c0 * float(size), step = span / float(n);
        for (int i = 1; i < n; ++i)
            out.push_back((std::round(first + step * float(i)) - first) / span);
    } else {
        for (int i = 1; i < n; ++i)
            out.push_back(float(i) / float(n));
    }
    out.push_back(1);
}

void Renderer::submitTiles(const Vertex (&c)[4], SDL_Texture* texture, BlendMode blend) {
    // One row of grid points at a time; each point is computed once and shared by the tiles around it.
    const int nx = int(_tileTx.size()) - 1, ny = int(_tileTy.size()) - 1;
    _tileRow.resize(size_t(2 * (nx + 1)));
    Vertex* above = _tileRow.data();
    Vertex* below = above + nx + 1;
    const auto fillRow = [&](Vertex* row, int j) {
        const float t = _tileTy[size_t(j)];
        const Vertex left = mix(c[0], c[2], t), right = mix(c[1], c[3], t);
        for (int i = 0; i <= nx; ++i)
            row[i] = mix(left, right, _tileTx[size_t(i)]);
    };
    fillRow(above, 0);
    for (int j = 1; j <= ny; ++j) {
        fillRow(below, j);
        for (int i = 0; i < nx; ++i) {
            const Vertex q[4] = {above[i], above[i + 1], below[i], below[i + 1]};
            submitOne(q, texture, blend);
        }
        std::swap(above, below);
    }
}

void Renderer::submitOne(const Vertex (&corners)[4], SDL_Texture* texture, BlendMode blend) {
    if (_vertices.size() > _runStart && (texture != _runTexture || blend != _runBlend)) flush();
    _runBaseKnown = false;
    _runTexture = texture;
    _runBlend = blend;
    _vertices.insert(_vertices.end(), std::begin(corners), std::end(corners));
    ++_frame.quads;
}

void Renderer::flush() {
    // The frame's vertices stay until the next frame begins: a kept frame replays them.
    const size_t count = _vertices.size() - _runStart;
    if (count == 0 || !_sdl) {
        _runStart = _vertices.size();
        return;
    }
    draw(_runTexture, _runBlend, _vertices.data() + _runStart, int(count));
    if (recordsLeaves)
        _kept.commands.push_back({KeptCommand::Draw, _runTexture, _runBlend, int(_runStart), int(count)});
    ++_frame.drawCalls;
    _runStart = _vertices.size();
    _runBaseKnown = false;
}

void Renderer::draw(SDL_Texture* texture, BlendMode blend, const Vertex* v, int count) {
    const int quads = count / 4;
    for (int q = int(_indices.size() / 6); q < quads; ++q) {
        // Two triangles sharing the top-left to bottom-right diagonal: the layout SDL's software renderer
        // recognises as a rectangle; with the other diagonal it misreads some scaled quads and crashes.
        const int b = 4 * q;
        _indices.insert(_indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    if (texture)
        SDL_SetTextureBlendMode(texture, sdlBlend(blend));
    else
        SDL_SetRenderDrawBlendMode(_sdl, sdlBlend(blend));
    constexpr int stride = int(sizeof(Vertex));
    if (SDL_RenderGeometryRaw(_sdl, texture, &v->x, stride, reinterpret_cast<const SDL_Color*>(&v->color), stride,
                              &v->u, stride, count, _indices.data(), quads * 6, sizeof(int)) != 0) {
        platform::debugLog(std::string("Renderer: SDL_RenderGeometry failed: ") + SDL_GetError());
    }
}

void Renderer::applyClip() {
    updateClipBounds();
    if (!_sdl) return;
    if (_clips.empty()) {
        setSdlClip(nullptr);
        if (recordsLeaves) _kept.commands.push_back({KeptCommand::ClipOff});
        return;
    }
    const Clip& c = _clips.back();
    const SDL_Rect r{c.x, c.y, std::max(c.w, 0), std::max(c.h, 0)};
    setSdlClip(&r);
    if (recordsLeaves) _kept.commands.push_back({KeptCommand::ClipOn, nullptr, BlendMode::Normal, 0, 0, r});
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
    std::vector<uint8_t> pixels;
    {
        const OffscreenTarget target(_sdl, width, height);
        if (!target) return {};
        pixels = drawOffscreen(object, width, height, localToBitmap);
    }
    forgetSdlState();
    applyClip();
    return pixels;
}

std::vector<uint8_t> Renderer::drawOffscreen(DisplayObject& object, int width, int height,
                                             const std::optional<Matrix>& localToBitmap) {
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
    _clips = savedClips;
    _frame = savedFrame;
    _lastFrame = savedLast;
    _targetW = savedW;
    _targetH = savedH;
    return pixels;
}

bool Renderer::writePng(const std::vector<uint8_t>& rgba, int width, int height, const std::filesystem::path& path) {
    if (rgba.size() < size_t(width) * size_t(height) * 4 || width <= 0 || height <= 0) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    if (platform::ImageCodec::savePng(rgba.data(), width, height, path, error)) return true;
    platform::debugLog("Renderer: cannot save " + path.string() + ": " + error);
    return false;
}

std::vector<uint8_t> Renderer::stagePixels(Stage& stage, int w, int h) {
    if (!_sdl || w <= 0 || h <= 0) return {};
    flush();
    std::vector<uint8_t> pixels;
    {
        const OffscreenTarget target(_sdl, w, h);
        if (!target) return {};
        const RenderStats savedLast = _lastFrame;
        renderFrame(stage, stage.color(), 1.0f);
        pixels = readPixels(w, h);
        _lastFrame = savedLast;
    }
    forgetSdlState();
    return pixels;
}

bool Renderer::saveStagePng(Stage& stage, const std::filesystem::path& path) {
    const int w = int(std::lround(stage.stageWidth())), h = int(std::lround(stage.stageHeight()));
    const auto pixels = stagePixels(stage, w, h);
    return !pixels.empty() && writePng(pixels, w, h, path);
}

bool Renderer::saveStagePng(Stage& stage, const std::filesystem::path& path, int viewWidth, int viewHeight) {
    const int w = int(std::lround(stage.stageWidth())), h = int(std::lround(stage.stageHeight()));
    if ((viewWidth == w && viewHeight == h) || viewWidth <= 0 || viewHeight <= 0) return saveStagePng(stage, path);
    const auto pixels = stagePixels(stage, w, h);
    if (pixels.empty()) return false;
    const double scale = std::min(double(viewWidth) / w, double(viewHeight) / h);
    const int shownW = int(std::lround(w * scale)), shownH = int(std::lround(h * scale));
    const int left = (viewWidth - shownW) / 2, top = (viewHeight - shownH) / 2;
    const uint32_t c = stage.color();
    std::vector<uint8_t> view(size_t(viewWidth) * size_t(viewHeight) * 4);
    for (int y = 0; y < viewHeight; ++y)
        for (int x = 0; x < viewWidth; ++x) {
            uint8_t* out = &view[(size_t(y) * size_t(viewWidth) + size_t(x)) * 4];
            const int sx = int((x - left) / scale), sy = int((y - top) / scale);
            if (x < left || y < top || x >= left + shownW || y >= top + shownH || sx >= w || sy >= h) {
                out[0] = uint8_t(c >> 16), out[1] = uint8_t(c >> 8), out[2] = uint8_t(c), out[3] = 255;
                continue;
            }
            std::copy_n(&pixels[(size_t(sy) * size_t(w) + size_t(sx)) * 4], 4, out);
        }
    return writePng(view, viewWidth, viewHeight, path);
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

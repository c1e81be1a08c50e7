#pragma once
#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/RenderSupport.h"

// The yardstick of the frame benchmarks: what the engine submits, recorded once, then drawn by a
// hand-written SDL loop.
namespace benchloop {
using namespace engine;

// What the minimal loop draws: the quads one walk produced, with their texture, blend and clip.
class Recorder final : public RenderSupport {
public:
    struct Item {
        Rect dst, uv;
        Rgba color;
        SDL_Texture* texture;
        SDL_BlendMode blend;
        int clip; // index into clips, -1 none
    };
    explicit Recorder(SDL_Renderer* sdl) : _sdl(sdl) {}
    void drawQuad(const Vertex (&v)[4], const TextureBase* t, BlendMode blend) override {
        auto* gpu = dynamic_cast<GpuTexture*>(const_cast<TextureBase*>(t));
        items.push_back({{v[0].x, v[0].y, v[3].x - v[0].x, v[3].y - v[0].y},
                         {v[0].u, v[0].v, v[3].u - v[0].u, v[3].v - v[0].v},
                         v[0].color,
                         gpu ? gpu->sdlTexture(_sdl) : nullptr,
                         blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                         _stack.empty() ? -1 : _stack.back()});
    }
    void pushClip(const Rect& r) override {
        clips.push_back({int(r.x), int(r.y), int(r.width), int(r.height)});
        _stack.push_back(int(clips.size()) - 1);
    }
    void popClip() override { _stack.pop_back(); }
    std::vector<Item> items;
    std::vector<SDL_Rect> clips;

private:
    SDL_Renderer* _sdl;
    std::vector<int> _stack;
};

// What a hand-written program keeps to animate the quads it draws: a looping clip's frames (where
// each one sits and what part of its page it shows) and a yo-yo fade of one quad's alpha.
struct Animation {
    struct Frame {
        Rect dst, uv;
    };
    size_t clipItem = 0, fadeItem = 0;
    std::vector<Frame> frames;
    double fps = 25, fadeSeconds = 0.5;
    float fadeFrom = 1, fadeTo = 1;
    double time = 0;
};

// The update such a program makes before drawing: the clip's frame from the time, the fade's alpha
// from where the time sits in its back-and-forth.
inline void minimalUpdate(Recorder& rec, Animation& a, double seconds) {
    a.time += seconds;
    if (!a.frames.empty()) {
        const auto& f = a.frames[size_t(a.time * a.fps) % a.frames.size()];
        rec.items[a.clipItem].dst = f.dst;
        rec.items[a.clipItem].uv = f.uv;
    }
    const double leg = std::fmod(a.time, 2 * a.fadeSeconds) / a.fadeSeconds; // 0..1 there, 1..2 back
    const double k = leg <= 1 ? leg : 2 - leg;
    rec.items[a.fadeItem].color.a = uint8_t(float(a.fadeFrom + (a.fadeTo - a.fadeFrom) * k) * 255.0f + 0.5f);
}

// A hand-written loop: vertices built from rectangles each frame, one SDL_RenderGeometry per run.
inline void minimalFrame(SDL_Renderer* sdl, const Recorder& rec, std::vector<SDL_Vertex>& verts, std::vector<int>& idx) {
    SDL_SetRenderDrawColor(sdl, 255, 255, 255, 255);
    SDL_RenderClear(sdl);
    size_t i = 0;
    int clip = -1;
    while (i < rec.items.size()) {
        const auto& first = rec.items[i];
        if (first.clip != clip) {
            clip = first.clip;
            SDL_RenderSetClipRect(sdl, clip < 0 ? nullptr : &rec.clips[size_t(clip)]);
        }
        verts.clear();
        idx.clear();
        size_t j = i;
        for (; j < rec.items.size() && rec.items[j].texture == first.texture && rec.items[j].clip == first.clip &&
               rec.items[j].blend == first.blend;
             ++j) {
            const auto& q = rec.items[j];
            const SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
            const int b = int(verts.size());
            verts.push_back({{q.dst.x, q.dst.y}, c, {q.uv.x, q.uv.y}});
            verts.push_back({{q.dst.right(), q.dst.y}, c, {q.uv.right(), q.uv.y}});
            verts.push_back({{q.dst.x, q.dst.bottom()}, c, {q.uv.x, q.uv.bottom()}});
            verts.push_back({{q.dst.right(), q.dst.bottom()}, c, {q.uv.right(), q.uv.bottom()}});
            idx.insert(idx.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
        if (first.texture)
            SDL_SetTextureBlendMode(first.texture, first.blend);
        else
            SDL_SetRenderDrawBlendMode(sdl, first.blend);
        SDL_RenderGeometry(sdl, first.texture, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
        i = j;
    }
    if (clip >= 0) SDL_RenderSetClipRect(sdl, nullptr);
}

} // namespace benchloop

/*
 * Takes camera frames and draws the latest one as a mirrored quad. showFrame stores a frame and
 * marks it pending, and render turns a pending frame into a texture through upload before drawing.
 * Frames that arrive between two draws replace one another, so the older ones never reach the
 * texture.
 */
#include "Camera/SelfieCamPreview.h"

#include <SDL.h>

#include "Camera/SelfieCamPicture.h"
#include "engine/GpuTexture.h"
#include "engine/Renderer.h"
#include "platform/Camera.h"
#include "platform/Log.h"

SelfieCamPreview::SelfieCamPreview(float width, float height) : _width(width), _height(height) {
    setName("selfiePreview");
    // Like a video layer over the app: seen, not touched, so the selfie button stays pressable.
    setTouchable(false);
}

void SelfieCamPreview::showFrame(std::shared_ptr<const platform::CameraFrame> frame) {
    if (!frame || !frame->drawable()) return;
    _current = std::move(frame);
    _pending = true;
    // A window draws only frames in which something changed: a new picture is such a change.
    setRequiresRedraw();
}

engine::Rect SelfieCamPreview::boundsUnder(const engine::Matrix& toTarget) const {
    return toTarget.transformRect({0, 0, _width, _height});
}

// Relies on render having checked _current, which is read here without a test.
void SelfieCamPreview::upload(engine::RenderSupport& support) {
    // Cleared before the attempt, so a failed upload is not repeated on the next draw but waits
    // for another frame.
    _pending = false;
    // Pictures reach the screen through the engine's renderer; anything else draws no pixels.
    auto* renderer = dynamic_cast<engine::Renderer*>(&support);
    SDL_Renderer* sdl = renderer ? renderer->sdl() : nullptr;
    const auto& f = *_current;
    if (_texture && (_texture->released() || _texture->width() != f.width || _texture->height() != f.height))
        _texture.reset();
    // An existing texture is refilled in place; a failure there drops it and falls through to
    // creating a new one from the same frame.
    if (_texture && sdl) {
        if (SDL_Texture* t = _texture->sdlTexture(sdl);
            t && SDL_UpdateTexture(t, nullptr, f.rgba.data(), f.pitch) == 0) {
            ++_uploads;
            return;
        }
        platform::debugLog(std::string("camera preview: upload failed: ") + SDL_GetError());
        _texture.reset();
    }
    _texture = engine::GpuTexture::create(sdl, f.width, f.height, f.rgba.data(), f.pitch);
    ++_uploads;
}

void SelfieCamPreview::render(engine::RenderSupport& support, const engine::Matrix& parentToStage, float parentAlpha) {
    if (!_current) return;
    if (_pending) upload(support);
    if (!_texture) return;
    const engine::Matrix m = parentToStage * transformationMatrix();
    const engine::Rgba c = engine::Rgba::fromRgb(0xFFFFFF, parentAlpha * alpha());
    // Both sizes feed the crop, so a frame of another shape changes the UVs and not the quad.
    const engine::Rect uv =
        SelfieCamPicture::visibleUv(_texture->width(), _texture->height(), int(_width), int(_height));
    const engine::Point p[4] = {m.apply({0, 0}), m.apply({_width, 0}), m.apply({0, _height}),
                                m.apply({_width, _height})};
    // Corners run top left, top right, bottom left, bottom right. The left corners take uv.x, the
    // larger value, which is what mirrors the picture.
    const engine::Vertex v[4] = {{p[0].x, p[0].y, c, uv.x, uv.y},
                                 {p[1].x, p[1].y, c, uv.right(), uv.y},
                                 {p[2].x, p[2].y, c, uv.x, uv.bottom()},
                                 {p[3].x, p[3].y, c, uv.right(), uv.bottom()}};
    support.drawQuad(v, _texture.get(), blendMode());
}

#pragma once
#include "engine/Color.h"
#include "engine/Geometry.h"

namespace engine {

class DisplayObject;
class TextureBase;

struct Vertex {
    float x = 0, y = 0; // stage pixels
    Rgba color;         // tint and alpha live in the vertices
    float u = 0, v = 0;
};

enum class BlendMode { Normal, Add, None };

// What display objects draw into while the renderer walks the tree. Quads go out in stage
// coordinates; consecutive quads with the same texture and blend mode are batched by the renderer.
class RenderSupport {
public:
    virtual ~RenderSupport() = default;
    // Corners in the order top-left, top-right, bottom-left, bottom-right. `texture` null = untextured.
    virtual void drawQuad(const Vertex (&corners)[4], const TextureBase* texture, BlendMode blend) = 0;
    // Clips what follows to a stage rectangle (intersected with the current clip) until popClip.
    virtual void pushClip(const Rect& stageRect) = 0;
    virtual void popClip() = 0;

    // Set by a renderer that keeps the frame for replay: containers then say which leaf draws next,
    // with the matrix and alpha it draws under, so that a later change to that leaf alone can
    // rewrite its vertices in place.
    bool recordsLeaves = false;
    DisplayObject* leaf = nullptr;
    Matrix leafParentToStage;
    float leafParentAlpha = 1;
};

} // namespace engine

#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <SDL_rect.h>

#include "engine/RenderSupport.h"
#include "platform/SdlHandles.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class DisplayObject;
class GpuTexture;
class Stage;

// Draw calls and quads submitted in one frame.
struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    bool replayed = false; // the kept frame was drawn again with only changed leaves rewritten
};

// Draws display trees through an SDL_Renderer: one walk per frame, and every run of consecutive quads
// that share texture and blend mode (and clip) goes out as one SDL_RenderGeometry call. Tint and
// alpha travel in the vertices, since SDL_RenderGeometry ignores texture colour and alpha modulation.
// Works the same on a GPU renderer and on the software renderer (headless, no window).
class Renderer final : public RenderSupport {
public:
    // Draws through `sdl`, which its owner (the runtime's window) keeps.
    explicit Renderer(SDL_Renderer* sdl);
    // Draws through `sdl`, destroyed with this object.
    explicit Renderer(platform::RendererPtr sdl);
    // A software renderer drawing into its own width × height surface; null (with a log line) on failure.
    static std::unique_ptr<Renderer> createSoftware(int width, int height);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return _sdl; }
    // The software target surface (ARGB8888), null for a window renderer.
    SDL_Surface* surface() const { return _surface; }
    bool isSoftware() const { return _software; }

    // One frame: clears to the stage colour, draws the stage, flushes. Presenting is the runtime's.
    void renderStage(Stage& stage);
    // The same for any root, with a clear colour (alpha 0..1).
    void renderFrame(DisplayObject& root, uint32_t clearRgb, float clearAlpha = 1.0f);
    void present();
    const RenderStats& lastFrame() const { return _lastFrame; }

    // `object` in its own coordinates (its position, scale and rotation left out; its alpha kept) on a
    // transparent width × height bitmap, read back as RGBA bytes (row-major, straight from the target).
    // `localToBitmap` places it otherwise. Empty on failure.
    std::vector<uint8_t> renderToPixels(DisplayObject& object, int width, int height,
                                        std::optional<Matrix> localToBitmap = std::nullopt);
    // The last stage drawn by renderStage (held by a shared_ptr), drawn again off screen at its size and
    // written as PNG.
    bool saveStagePng(const std::filesystem::path& path);
    bool saveStagePng(Stage& stage, const std::filesystem::path& path);
    // The stage as a view of another shape shows it: scaled to fit and centred, bars of the stage's
    // colour around it (letterboxed).
    bool saveStagePng(Stage& stage, const std::filesystem::path& path, int viewWidth, int viewHeight);
    static bool writePng(const std::vector<uint8_t>& rgba, int width, int height, const std::filesystem::path& path);
    // `stage` drawn off screen at w × h, as RGBA; empty on failure.
    std::vector<uint8_t> stagePixels(Stage& stage, int w, int h);
    // The current target's pixels as RGBA (after a flush).
    std::vector<uint8_t> readPixels(int width, int height);
    // Size of the current output in pixels.
    void outputSize(int& width, int& height) const;

    // RenderSupport.
    void drawQuad(const Vertex (&corners)[4], const TextureBase* texture, BlendMode blend) override;
    void pushClip(const Rect& stageRect) override;
    void popClip() override;
    // Sends the pending run now.
    void flush();

    // Frame bracket for loops that walk the tree themselves (benchmarks, custom targets).
    void beginFrame(uint32_t clearRgb, float clearAlpha = 1.0f);
    void endFrame();

private:
    struct Clip {
        int x, y, w, h;
    };
    // Largest side of a rotated or skewed tile on the software renderer.
    static constexpr float SOFT_TILE = 128;
    // A frame as drawn, kept for the next: its commands and vertices, and where each leaf's quads sit.
    // When only leaves changed since, their vertices are rewritten in place and the commands replayed,
    // instead of walking the tree again.
    struct KeptCommand {
        enum Kind { Draw, ClipOn, ClipOff } kind;
        SDL_Texture* texture = nullptr;
        BlendMode blend = BlendMode::Normal;
        int first = 0, count = 0; // vertices
        SDL_Rect clip{};
    };
    struct KeptSlot {
        const TextureBase* base;
        BlendMode blend;
        int first, count; // vertices
        Matrix parentToStage;
        float parentAlpha;
    };
    struct KeptFrame {
        bool valid = false;
        const Stage* stage = nullptr;
        uint64_t drawnCount = 0;
        uint32_t id = 0;
        uint32_t color = 0;
        int width = 0, height = 0;
        RenderStats stats;
        std::vector<Vertex> vertices;
        std::vector<KeptCommand> commands;
        std::vector<KeptSlot> slots;
    };
    void recordFrame(Stage& stage);
    bool patchKept(const Stage& stage);
    void replayKept();
    void noteLeaf(size_t firstVertex, const TextureBase* texture, BlendMode blend);
    void addQuad(const Vertex (&corners)[4], const TextureBase* texture, BlendMode blend);
    void draw(SDL_Texture* texture, BlendMode blend, const Vertex* vertices, int count);
    void submit(const Vertex (&corners)[4], SDL_Texture* texture, BlendMode blend, int texW, int texH);
    void submitOne(const Vertex (&corners)[4], SDL_Texture* texture, BlendMode blend);
    void submitTiles(const Vertex (&corners)[4], SDL_Texture* texture, BlendMode blend);
    static void gridLines(std::vector<float>& out, int n, float c0, float c1, int size);
    void applyClip();
    std::vector<uint8_t> drawOffscreen(DisplayObject& object, int width, int height,
                                       const std::optional<Matrix>& localToBitmap);
    void updateClipBounds();
    bool outsideClip(const Vertex (&corners)[4]) const;
    void setSdlClip(const SDL_Rect* rect);
    void forgetSdlState();
    static int watchOutput(void* renderer, SDL_Event* event);

    SDL_Renderer* _sdl;
    SDL_Surface* _surface = nullptr;
    platform::RendererPtr _owned;
    platform::SoftwareTarget _target; // set for createSoftware
    bool _software = false;
    std::weak_ptr<Stage> _lastStage;
    const Stage* _lastStageRaw = nullptr; // spares the shared_ptr lookup when the same stage draws again

    std::vector<Vertex> _vertices; // the frame's, kept until the next begins
    size_t _runStart = 0;          // where the pending run starts in _vertices
    KeptFrame _kept;
    std::vector<int> _indices;
    std::vector<Vertex> _tileRow;
    std::vector<float> _tileTx, _tileTy;
    SDL_Texture* _runTexture = nullptr;
    BlendMode _runBlend = BlendMode::Normal;
    // The picture of the quads in the run; only compared, never followed, and forgotten at each flush.
    const TextureBase* _runBase = nullptr;
    bool _runBaseKnown = false;
    std::vector<Clip> _clips;
    int _targetW = 0, _targetH = 0;
    // The current clip (or the target) as floats, kept in step with _clips so culling stays cheap.
    float _clipL = 0, _clipT = 0, _clipR = 0, _clipB = 0;
    bool _clipEmpty = false;
    bool _sdlClipOn = true; // what this renderer last told SDL; unknown (so on) at first
    // Set when the output may have changed size (window and render events, another target): the
    // kept frame's size is checked against SDL again then, and not on every frame.
    std::atomic<bool> _outputStale{true};
    RenderStats _frame, _lastFrame;
};

} // namespace engine

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AppContext;
class SelfieCamPreview;
namespace engine {
class Quad;
class TextField;
class Texture;
} // namespace engine
namespace platform {
class Camera;
class Timer;
struct CameraFrame;
} // namespace platform

// The push selfies of a workout: the front camera full screen with a five-second countdown during a
// rest, a shutter, a flash, and the picture kept in memory for the finish screen. One for the app,
// owned by the workout screen. Without a usable camera `isAvailable` stays false and nothing shows.
//
// Pictures are kept JPEG-compressed (composed and compressed on a worker thread, a few hundred KB
// each at 1920 × 1080) and decoded into screen-sized textures when `arrSelfies` is first read after
// they were taken; `reset` releases both. Nothing is ever written to storage.
class SelfieCam {
public:
    static constexpr int COUNTDOWN = 5;
    static constexpr double TICK_MS = 1000;
    static constexpr double FLASH_SECONDS = 0.5;
    static constexpr int CAMERA_FPS = 10;
    static constexpr int JPEG_QUALITY = 90;
    // The countdown's size on a 720-pixel-high screen; it scales with the screen.
    static constexpr int COUNTDOWN_FONT_SIZE = 60;
    static constexpr double COUNTDOWN_REFERENCE_HEIGHT = 720;

    explicit SelfieCam(AppContext& context);
    ~SelfieCam();
    SelfieCam(const SelfieCam&) = delete;
    SelfieCam& operator=(const SelfieCam&) = delete;
    static SelfieCam& getInst();

    // True once a camera has been set up, until the user refuses it (where that is asked later).
    static bool isAvailable();
    // The pictures of the current workout, in the order taken (screen-sized).
    static const std::vector<std::shared_ptr<engine::Texture>>& arrSelfies();
    // Pictures kept, without decoding any.
    static size_t numSelfies();
    // Memory the kept pictures hold outside the decoded textures (compressed bytes, or the camera
    // frame while a picture is still being compressed).
    static size_t keptBytes();
    // The camera's numbers of the frames the pictures were taken from, in order.
    static std::vector<uint64_t> selfieFrameNumbers();

    // Connects the camera to the preview (true) or disconnects it (false).
    void setEnabled(bool value);
    // Keeps `picture` as if the camera had just taken it (tests and tools fill the finish screen so).
    static void addSelfie(std::shared_ptr<engine::Texture> picture);
    // Releases every kept picture.
    void reset();
    // 5-4-3-2-1 over the preview, the shutter, the picture, then `func`, then the flash. Called again
    // during a countdown it starts over at 5, and only the newest `func` runs.
    void takeTimerSelfie(std::function<void()> func);
    // Takes the picture from the next camera frame.
    void snapPic();

    // What is on screen during a timed selfie (null before the first).
    std::shared_ptr<SelfieCamPreview> preview() const { return _preview; }
    std::shared_ptr<engine::TextField> countdownText() const { return _txtCount; }
    bool isCountingDown() const;

private:
    struct Kept;
    struct Shared {
        bool isAvailable = false;
        std::vector<std::shared_ptr<Kept>> kept;
        std::vector<std::shared_ptr<engine::Texture>> arrSelfies;
    };
    class Ticker;
    static Shared& shared();

    void setUp();
    void openCamera();
    void onFrameTime();
    void keep(const std::shared_ptr<const platform::CameraFrame>& frame);
    void countdownTick();
    void countdownDone();
    void flash();

    AppContext& _context;
    platform::Camera& _camera;
    int _width = 0, _height = 0;
    bool _enabled = false;
    bool _cameraPending = false; // set up, the device not opened yet
    bool _snap = false;
    std::shared_ptr<Ticker> _ticker;
    std::unique_ptr<platform::Timer> _timer;
    std::shared_ptr<SelfieCamPreview> _preview;
    std::shared_ptr<engine::TextField> _txtCount;
    std::function<void()> _func;
};

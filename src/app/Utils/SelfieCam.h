#pragma once
#include <functional>
#include <memory>
#include <vector>

class AppContext;
namespace engine {
class Texture;
}

// The push selfies of a workout: the front camera full screen with a five-second countdown during a
// rest, a shutter, a flash, and the picture kept in memory for the finish screen. One for the app,
// owned by the workout screen. Without a usable camera `isAvailable` stays false and nothing shows.
class SelfieCam {
public:
    explicit SelfieCam(AppContext& context);
    ~SelfieCam();
    SelfieCam(const SelfieCam&) = delete;
    SelfieCam& operator=(const SelfieCam&) = delete;
    static SelfieCam& getInst();

    // True once a camera has been set up; never returns to false.
    static bool isAvailable();
    // The pictures of the current workout, in the order taken (screen-sized).
    static const std::vector<std::shared_ptr<engine::Texture>>& arrSelfies();

    // Connects the camera to the preview (true) or disconnects it (false).
    void setEnabled(bool value);
    // Keeps `picture` as if the camera had just taken it (tests and tools fill the finish screen so).
    static void addSelfie(std::shared_ptr<engine::Texture> picture);
    // Releases every kept picture.
    void reset();
    // 5-4-3-2-1 over the preview, the shutter, the picture, then `func`, then the flash.
    void takeTimerSelfie(std::function<void()> func);
    // Takes the picture from the next camera frame.
    void snapPic();

private:
    struct Shared {
        bool isAvailable = false;
        std::vector<std::shared_ptr<engine::Texture>> arrSelfies;
    };
    static Shared& shared();

    AppContext& _context;
};

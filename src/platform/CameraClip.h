#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Camera.h"

namespace platform {

class Clock;
class TaskQueue;

// A recording played as the camera: the PNG pictures of a folder, sorted by name, 10 a second from
// the moment the camera is switched on, starting over after the last. Every picture is scaled to the
// camera's one mode (640 pixels wide, at the requested aspect). Each frame falls due on the clock and
// is decoded on the task queue's workers through the one image loader (its size limits, links and
// FIFOs refused); it is delivered on the main thread when its decoding is handed back, so replays
// on virtual time, where the queue is drained every frame, are identical.
class CameraClip final : public Camera {
public:
    static constexpr const char* PREFIX = "clip:";
    static constexpr int FPS = 10;
    static constexpr int MODE_WIDTH = 640;

    CameraClip(std::filesystem::path folder, Clock& clock, TaskQueue& tasks);
    ~CameraClip() override;
    CameraClip(const CameraClip&) = delete;
    CameraClip& operator=(const CameraClip&) = delete;

    bool open(const CameraRequest& request) override;
    bool isOpen() const override { return !_files.empty(); }
    void setRunning(bool running) override;
    bool isRunning() const override { return _running; }
    std::shared_ptr<const CameraFrame> takeFrame() override;
    // Asks for the newest due frame's decoding (one at a time).
    void pollFrames() override;
    std::string name() const override { return "clip " + _folder.string(); }

    int modeWidth() const { return _width; }
    int modeHeight() const { return _height; }
    size_t pictures() const { return _files.size(); }
    // `file` as a frame of width × height; a picture that cannot be read or is refused gives a
    // black frame (one debug-log line). Safe on any thread.
    static std::shared_ptr<CameraFrame> read(const std::filesystem::path& file, int width, int height);

private:
    void delivered(std::shared_ptr<CameraFrame> frame);

    std::filesystem::path _folder;
    Clock& _clock;
    TaskQueue& _tasks;
    std::vector<std::filesystem::path> _files;
    int _width = 0, _height = 0;
    bool _running = false;
    bool _decoding = false;
    double _startedAt = 0;
    uint64_t _lastSlot = 0;
    uint64_t _delivered = 0;
    std::shared_ptr<const CameraFrame> _pending; // delivered, not taken yet
    // Held by each decoding's hand-back: a clip switched off or gone drops what was on its way.
    std::shared_ptr<int> _run = std::make_shared<int>(0);
};

} // namespace platform

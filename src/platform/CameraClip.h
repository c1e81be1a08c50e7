#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Camera.h"
#include "platform/CameraFrameBuffer.h"

namespace platform {

class Clock;

// A recording played as the camera: the PNG pictures of a folder, sorted by name, 10 a second from
// the moment the camera is switched on, starting over after the last. Every picture is scaled to the
// camera's one mode (640 pixels wide, at the requested aspect). On virtual time the frames are read
// on the main thread when due (`pollFrames`, `takeFrame`), so replays are identical; on real time a
// thread of its own reads them.
class CameraClip final : public Camera {
public:
    static constexpr const char* PREFIX = "clip:";
    static constexpr int FPS = 10;
    static constexpr int MODE_WIDTH = 640;

    CameraClip(std::filesystem::path folder, Clock& clock, bool virtualTime);
    ~CameraClip() override;
    CameraClip(const CameraClip&) = delete;
    CameraClip& operator=(const CameraClip&) = delete;

    bool open(const CameraRequest& request) override;
    bool isOpen() const override { return !_files.empty(); }
    void setRunning(bool running) override;
    bool isRunning() const override { return _running; }
    std::shared_ptr<const CameraFrame> takeFrame() override;
    void pollFrames() override;
    std::string name() const override { return "clip " + _folder.string(); }

    int modeWidth() const { return _width; }
    int modeHeight() const { return _height; }
    size_t pictures() const { return _files.size(); }
    // Picture `index` of the folder (wrapping) as a frame of the mode; a picture that cannot be read
    // gives a black frame (one debug-log line).
    std::shared_ptr<CameraFrame> read(uint64_t index) const;

private:
    void threadLoop();

    std::filesystem::path _folder;
    Clock& _clock;
    bool _virtualTime;
    std::vector<std::filesystem::path> _files;
    int _width = 0, _height = 0;
    bool _running = false;
    double _startedAt = 0;
    uint64_t _lastSlot = 0;
    uint64_t _delivered = 0;
    std::shared_ptr<const CameraFrame> _pending; // virtual time: delivered, not taken yet
    CameraFrameBuffer _buffer;                   // real time
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
};

} // namespace platform

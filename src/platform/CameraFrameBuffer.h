#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/Camera.h"

namespace platform {

// The hand-off between the camera's thread and the main thread: one slot holding the newest frame.
// A new frame replaces one still waiting (the main thread only ever wants the latest). The producer
// holds the lock for a pointer swap; the consumer never waits for it: when the producer has it, the
// frame is taken on the next call.
class CameraFrameBuffer {
public:
    void put(std::shared_ptr<const CameraFrame> frame);
    std::shared_ptr<const CameraFrame> take();
    void clear();
    // For tests and tools off the frame loop: waits at most `timeout` for a frame to be waiting.
    bool waitForFrame(std::chrono::milliseconds timeout);
    // Frames replaced before anyone took them.
    uint64_t dropped() const;

private:
    mutable std::mutex _mutex;
    std::condition_variable _filled;
    std::shared_ptr<const CameraFrame> _waiting;
    uint64_t _dropped = 0;
};

} // namespace platform

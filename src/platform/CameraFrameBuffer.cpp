/*
 * Passes the newest frame between threads through a single slot guarded by a mutex.
 */
#include "platform/CameraFrameBuffer.h"

#include <utility>

namespace platform {

void CameraFrameBuffer::put(std::shared_ptr<const CameraFrame> frame) {
    std::shared_ptr<const CameraFrame> old;
    {
        std::lock_guard lock(_mutex);
        old = std::exchange(_waiting, std::move(frame));
        if (old) ++_dropped;
    }
    _filled.notify_all();
    // `old` is freed here, outside the lock.
}

std::shared_ptr<const CameraFrame> CameraFrameBuffer::take() {
    // Null can mean an empty slot or a busy lock; in the second case the frame stays for the next
    // call.
    std::unique_lock lock(_mutex, std::try_to_lock);
    if (!lock.owns_lock()) return nullptr;
    return std::exchange(_waiting, nullptr);
}

void CameraFrameBuffer::clear() {
    // Declared before the lock, so it is destroyed after the unlock and freeing a large frame does
    // not hold up put().
    std::shared_ptr<const CameraFrame> old;
    std::lock_guard lock(_mutex);
    old = std::exchange(_waiting, nullptr);
}

bool CameraFrameBuffer::waitForFrame(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _filled.wait_for(lock, timeout, [this] { return _waiting != nullptr; });
}

uint64_t CameraFrameBuffer::dropped() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

} // namespace platform

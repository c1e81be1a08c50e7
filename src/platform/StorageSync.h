#pragma once
#include <functional>

namespace platform {

// Copies the storage folder to where it outlives the page (the browser's IndexedDB) after every
// durable write. One copy runs at a time: writes made while one runs ask for one more copy after
// it, however many they are, so the last write is always copied and copies never overlap. A copy
// that failed is tried again at the next request.
class StorageSync {
public:
    // Starts one copy; `done` is called once with its outcome, later or at once.
    using Start = std::function<void(std::function<void(bool ok)> done)>;
    explicit StorageSync(Start start) : _start(std::move(start)) {}

    // Something durable was written (or the page is going away): copy what is there now.
    void request();
    // Nothing written since the last copy that succeeded.
    bool idle() const { return !_running && !_again && !_failed; }
    bool running() const { return _running; }
    int copiesStarted() const { return _started; }
    // Called whenever the sync becomes idle (the page's "synced" promise).
    void setOnIdle(std::function<void()> fn) { _onIdle = std::move(fn); }

private:
    void begin();
    void finished(bool ok);

    Start _start;
    std::function<void()> _onIdle;
    bool _running = false;
    bool _again = false;
    bool _failed = false;
    int _started = 0;
};

} // namespace platform

#pragma once
#include <filesystem>
#include <string>

namespace platform {

// One running app per storage folder: an advisory lock (flock) on "tapdown.lock" in it, held for
// the life of this object; the reminder agent holds its own, AGENT_FILE_NAME, the same way. The
// kernel drops it when the process ends, however it ends.
class StorageLock {
public:
    enum class State {
        Held,        // this process owns the folder
        Busy,        // another process holds it
        Unavailable, // no lock file could be opened (a read-only folder without one): not locked
    };
    static constexpr const char* FILE_NAME = "tapdown.lock";
    static constexpr const char* AGENT_FILE_NAME = "reminder-agent.lock";

    explicit StorageLock(const std::filesystem::path& storageDir, const char* fileName = FILE_NAME);
    ~StorageLock();
    StorageLock(const StorageLock&) = delete;
    StorageLock& operator=(const StorageLock&) = delete;

    State state() const { return _state; }
    const std::string& reason() const { return _reason; }

private:
    int _fd = -1;
    State _state = State::Unavailable;
    std::string _reason;
};

} // namespace platform

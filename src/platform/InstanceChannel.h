#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// How a second start reaches the Tapdown already running on the same storage: a local socket,
// "tapdown.socket" in the storage folder, that only the user who runs it may use. The lock holder
// listens; a second start hands over its arguments and leaves.
class InstanceChannel {
public:
    static constexpr const char* FILE_NAME = "tapdown.socket";
    static constexpr size_t MAX_MESSAGE = 64 * 1024;

    // Listens in `storageDir`. Only for the holder of the storage lock: a socket found there is
    // then one left by a run that ended without cleaning up, and is replaced.
    explicit InstanceChannel(const std::filesystem::path& storageDir);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    bool listening() const { return _listen >= 0; }
    const std::string& reason() const { return _reason; }

    // The arguments of every start that has arrived since the last call, in order; never waits for one.
    std::vector<std::vector<std::string>> poll();

    // A second start's side: gives `args` to the instance listening in `storageDir` and waits for it
    // to take them. False, with the reason, when none answers.
    [[nodiscard]] static bool handOver(const std::filesystem::path& storageDir, const std::vector<std::string>& args,
                                       std::string& reason);

private:
    int _dir = -1;
    int _listen = -1;
    ino_t _inode = 0;
    std::string _reason;
};

} // namespace platform

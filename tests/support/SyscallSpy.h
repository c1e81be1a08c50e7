#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Sees the fsync and rename system calls this process makes while a spy is alive, with what the
// kernel answered: the test binary's own fsync and rename stand in front of the C library's and pass
// every call on. A write that skips its fsync shows here, whatever the code says about it.
class SyscallSpy {
public:
    struct Call {
        std::string name;           // "fsync" or "rename"
        std::filesystem::path path; // canonical: the file the fd names (fsync), or the new name (rename)
        int result;                 // the call's return value
        bool operator==(const Call&) const = default;
    };

    SyscallSpy();
    ~SyscallSpy();
    SyscallSpy(const SyscallSpy&) = delete;
    SyscallSpy& operator=(const SyscallSpy&) = delete;

    // The calls so far on paths inside `dir`, in order.
    std::vector<Call> callsUnder(const std::filesystem::path& dir) const;
};

void PrintTo(const SyscallSpy::Call& call, std::ostream* out);

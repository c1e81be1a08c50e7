#pragma once
#include <filesystem>

#include "platform/Files.h"

// Makes every durable write fail with `err` while it lives (0: none fail), as a full or read-only
// disk would.
class DiskFault {
public:
    explicit DiskFault(int err) : _err(err) {
        _previous = platform::files::setWriteFault([this](const std::filesystem::path&) { return _err; });
    }
    ~DiskFault() { platform::files::setWriteFault(_previous); }
    DiskFault(const DiskFault&) = delete;
    DiskFault& operator=(const DiskFault&) = delete;
    void set(int err) { _err = err; }

private:
    int _err;
    platform::files::WriteFault _previous;
};

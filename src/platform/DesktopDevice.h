#pragma once
#include "platform/Device.h"

namespace platform {

class DesktopDevice final : public Device {
public:
    // `recordLinks`: links are written to the debug log and opened nowhere (headless runs).
    explicit DesktopDevice(bool recordLinks = false) : _recordLinks(recordLinks) {}

    std::string language() const override;
    bool openLink(const std::string& url) override;
    void keepAwake(bool on) override;
    void requestExit() override { _exit = true; }
    bool exitRequested() const override { return _exit; }

private:
    bool _recordLinks;
    bool _exit = false;
};

} // namespace platform

#pragma once
#include <string>

#include "platform/Device.h"
#include "platform/NetworkMonitor.h"

namespace platform {

// The browser as the device: its language (or the page's lang= parameter), links in a new tab, the
// Screen Wake Lock while the page is visible.
class WebDevice final : public Device {
public:
    explicit WebDevice(std::string language) : _language(std::move(language)) {}
    std::string language() const override;
    bool openLink(const std::string& url) override;
    void keepAwake(bool on) override;
    void requestExit() override { _exit = true; }
    bool exitRequested() const override { return _exit; }

private:
    std::string _language; // from the page; "" asks the browser
    bool _exit = false;
};

// navigator.onLine, which its online/offline events keep current.
class WebNetworkMonitor final : public NetworkMonitor {
public:
    bool isReachable() const override;
};

} // namespace platform

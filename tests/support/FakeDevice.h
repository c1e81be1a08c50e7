#pragma once
#include <string>
#include <vector>

#include "platform/Device.h"

// A device with a language of the test's choosing that records links and exit requests.
class FakeDevice final : public platform::Device {
public:
    std::string lang = "en_US";
    std::vector<std::string> links;
    bool awake = false;
    bool exited = false;

    std::string language() const override { return lang; }
    bool openLink(const std::string& url) override {
        links.push_back(url);
        return true;
    }
    void keepAwake(bool on) override { awake = on; }
    void requestExit() override { exited = true; }
    bool exitRequested() const override { return exited; }
};

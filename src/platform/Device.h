#pragma once
#include <string>

namespace platform {

// Facts about and requests to the device the app runs on.
class Device {
public:
    virtual ~Device() = default;
    // The preferred language as a locale code such as "en_US" or "he_IL" ("" when unknown).
    virtual std::string language() const = 0;
    // Asks the system to open a link; false when it could not.
    virtual bool openLink(const std::string& url) = 0;
    virtual void keepAwake(bool on) = 0;
    // Ends the app at the end of the current frame.
    virtual void requestExit() = 0;
    virtual bool exitRequested() const = 0;
};

} // namespace platform

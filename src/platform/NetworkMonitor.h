#pragma once

namespace platform {

// Whether the device believes it can reach the network. Reads what the system already knows; it
// sends nothing anywhere.
class NetworkMonitor {
public:
    virtual ~NetworkMonitor() = default;
    virtual bool isReachable() const = 0;
};

// Always reachable, or always not: headless runs, tests and platforms without a monitor.
class NetworkMonitorFixed final : public NetworkMonitor {
public:
    explicit NetworkMonitorFixed(bool reachable = true) : _reachable(reachable) {}
    bool isReachable() const override { return _reachable; }
    void setReachable(bool value) { _reachable = value; }

private:
    bool _reachable;
};

} // namespace platform

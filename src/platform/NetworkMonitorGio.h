#pragma once
#include "platform/NetworkMonitor.h"

namespace platform {

// The desktop's view of the network through GIO's default GNetworkMonitor (NetworkManager, netlink
// or the portal, whichever GIO finds).
class NetworkMonitorGio final : public NetworkMonitor {
public:
    bool isReachable() const override;
};

} // namespace platform

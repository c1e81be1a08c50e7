/*
 * Answers from GIO's default monitor, asked anew on each call; having no monitor counts as
 * reachable, so callers are not held offline.
 */
#include "platform/NetworkMonitorGio.h"

#include <gio/gio.h>

#include "platform/Log.h"

namespace platform {

bool NetworkMonitorGio::isReachable() const {
    GNetworkMonitor* monitor = g_network_monitor_get_default(); // owned by GIO
    if (!monitor) {
        debugLog("network monitor unavailable, assuming the network is reachable");
        return true;
    }
    return g_network_monitor_get_network_available(monitor) != FALSE;
}

} // namespace platform

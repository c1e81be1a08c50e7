#include "platform/LinkOpener.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

// How long a started program has to fail before it is taken as running: a missing or broken
// program fails within milliseconds, while a browser may stay up for hours.
constexpr auto kFailWindow = std::chrono::milliseconds(300);

// The launched program's fate within the window. One still running is reaped later, off the main
// thread, so it leaves no zombie.
bool startedWell(pid_t pid, const std::string& program, std::string& error) {
    const auto end = std::chrono::steady_clock::now() + kFailWindow;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            error = program + (WIFEXITED(status) ? " failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                                 : " ended at once");
            return false;
        }
        if (done < 0) return true; // reaped elsewhere: nothing more to learn
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

bool openLinkOnDesktop(const std::string& url, std::string& error) {
    g_autofree char* scheme = g_uri_parse_scheme(url.c_str());
    if (!scheme) {
        error = "not a link";
        return false;
    }
    g_autoptr(GAppInfo) handler = g_app_info_get_default_for_uri_scheme(scheme);
    if (!handler) {
        error = std::string("no program is set up to open ") + scheme + ": links";
        return false;
    }
    const std::string program = g_app_info_get_name(handler);
    GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
    g_autoptr(GError) failure = nullptr;
    if (!G_IS_DESKTOP_APP_INFO(handler)) {
        if (g_app_info_launch_uris(handler, &uris, nullptr, &failure)) return true;
        error = program + ": " + (failure ? failure->message : "could not start");
        return false;
    }
    pid_t launched = 0;
    const auto remember = [](GDesktopAppInfo*, GPid pid, gpointer data) { *static_cast<pid_t*>(data) = pid; };
    if (!g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(handler), &uris, nullptr,
                                                   GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                                   nullptr, nullptr, remember, &launched, &failure)) {
        error = program + ": " + (failure ? failure->message : "could not start");
        return false;
    }
    return launched <= 0 || startedWell(launched, program, error);
}

} // namespace platform

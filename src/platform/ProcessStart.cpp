#include "platform/ProcessStart.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

void hardenProcessStart() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        // open returns the lowest free descriptor: this one. Not close-on-exec, so a child started
        // with the standard three finds them open too.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace platform

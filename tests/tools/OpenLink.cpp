// Opens one link the way the app does and says how it went: exit 0 opened, 1 not (the reason on
// stderr). The link opener's tests run it in an XDG environment of their own making.
#include <cstdio>
#include <string>

#include "platform/LinkOpener.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string error;
    if (platform::openLinkOnDesktop(argv[1], error)) return 0;
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
}

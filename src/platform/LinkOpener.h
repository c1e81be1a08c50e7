#pragma once
#include <string>

namespace platform {

// Opens a link with the desktop's program for its scheme (the user's browser, mail program …),
// found through the XDG application database, with an argument vector and no shell. False, with
// the reason, when no program is set up for the scheme or the one found fails to start: a program
// that exits with an error within a moment of starting failed; one that keeps running has the link.
[[nodiscard]] bool openLinkOnDesktop(const std::string& url, std::string& error);

} // namespace platform

#pragma once
#include <string>
#include <string_view>

namespace platform {

// Links that carry a text to another program.
class ShareUrls {
public:
    static constexpr const char* POST_INTENT = "https://twitter.com/intent/tweet?text=";

    // Every byte of the UTF-8 text but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX (GLib's).
    static std::string percentEncode(std::string_view text);
    // The social network's web composer with `text` filled in.
    static std::string postIntent(std::string_view text);
    // A new e-mail with subject and body.
    static std::string mailto(std::string_view subject, std::string_view body);
    // A file:// link to an absolute path (empty for a relative one).
    static std::string fileUri(const std::string& absolutePath);
};

} // namespace platform

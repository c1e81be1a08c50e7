#include "platform/ShareUrls.h"

// The browser build has no GLib: the same escaping as its g_uri_escape_bytes and g_filename_to_uri.
namespace platform {
namespace {

std::string escape(std::string_view bytes, std::string_view alsoKept) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || (c != 0 && alsoKept.find(ch) != std::string_view::npos)) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

} // namespace

std::string ShareUrls::percentEncode(std::string_view text) {
    return escape(text, {});
}

std::string ShareUrls::fileUri(const std::string& absolutePath) {
    if (absolutePath.empty() || absolutePath[0] != '/') return {};
    // What a path may hold unescaped in a file: link, as GLib keeps it.
    return "file://" + escape(absolutePath, "!$&'()*+,=:@/");
}

} // namespace platform

#include "platform/ShareUrls.h"

#include <glib.h>

namespace platform {

std::string ShareUrls::percentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

std::string ShareUrls::postIntent(std::string_view text) {
    return POST_INTENT + percentEncode(text);
}

std::string ShareUrls::mailto(std::string_view subject, std::string_view body) {
    return "mailto:?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

std::string ShareUrls::fileUri(const std::string& absolutePath) {
    char* uri = g_filename_to_uri(absolutePath.c_str(), nullptr, nullptr);
    if (!uri) return {};
    std::string out = uri;
    g_free(uri);
    return out;
}

} // namespace platform

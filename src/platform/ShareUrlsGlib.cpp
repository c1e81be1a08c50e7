#include "platform/ShareUrls.h"

#include <glib.h>

namespace platform {

std::string ShareUrls::percentEncode(std::string_view text) {
    // The bytes form of g_uri_escape_string, so that a NUL in the text is escaped too.
    gchar* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr);
    std::string out = escaped ? escaped : "";
    g_free(escaped);
    return out;
}

std::string ShareUrls::fileUri(const std::string& absolutePath) {
    char* uri = g_filename_to_uri(absolutePath.c_str(), nullptr, nullptr);
    if (!uri) return {};
    std::string out = uri;
    g_free(uri);
    return out;
}

} // namespace platform

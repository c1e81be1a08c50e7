/*
 * Builds links around percent-encoded text, so an & inside a subject cannot start a new field.
 */
#include "platform/ShareUrls.h"

namespace platform {

std::string ShareUrls::postIntent(std::string_view text) {
    return POST_INTENT + percentEncode(text);
}

std::string ShareUrls::mailto(std::string_view subject, std::string_view body) {
    return "mailto:?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

} // namespace platform

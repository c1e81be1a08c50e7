#pragma once
#include <string>

namespace platform {

// A system's or a browser's language tag as the app's locale names: "he-IL", "he_IL.UTF-8", "pt" …
// → "he_IL", "pt"; "" for "C"/"POSIX" and for what is no language.
std::string languageFromTag(const std::string& raw);

} // namespace platform

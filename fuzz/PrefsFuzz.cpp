// The preferences file as the app reads it at start: any bytes must load without a crash or a
// hang, every text value must survive, every key must read as a number without overflow, and a file
// the store could not take whole must be kept beside it before the first rewrite.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "AppContext.h"
#include "Preferences/UserPrefs.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"

#include "FuzzSupport.h"

namespace fs = std::filesystem;

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::Storage storage("tapdown-prefs-fuzz");
    platform::setLogEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path dir = storage.dir;
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const fs::path file = dir / "UserPrefs.json";
    std::ofstream(file, std::ios::binary) << text;

    // What the file holds, as the store should take it: text values only.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const bool whole = !doc.is_discarded() && doc.is_object() && [&] {
        for (const auto& v : doc) if (!v.is_string()) return false;
        return true;
    }();

    {
        platform::Platform device(std::make_unique<platform::VirtualClock>(), platform::Paths{"", dir}, true);
        AppContext context(device);
        UserPrefs& prefs = UserPrefs::getInst();
        for (const auto& d : UserPrefs::DEFAULTS) {
            require(prefs.getProperty(d.key).has_value());
            prefs.getInt(d.key);
        }
        prefs.setInt(UserPrefs::PROPERTY_RUN_COUNT, UserPrefs::getRunCount() + 1LL); // as every start does
        if (whole)
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                bool known = false;
                for (const auto& d : UserPrefs::DEFAULTS) known = known || it.key() == d.key;
                if (!known) require(prefs.getProperty(it.key()) == it.value().get<std::string>());
            }
    }
    // Anything not taken whole is kept, byte for byte, beside the rewritten file.
    if (!whole) {
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("UserPrefs.json.damaged-"))
                kept = kept || platform::files::readFile(entry.path(), size + 1).text == text;
        require(kept);
    }
    const auto written = platform::files::readText(file);
    require(written && nlohmann::json::parse(*written, nullptr, false).is_object());
    return 0;
}

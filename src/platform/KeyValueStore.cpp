#include "platform/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {

KeyValueStore::KeyValueStore(std::filesystem::path file) : _file(std::move(file)) { load(); }

void KeyValueStore::load() {
    if (_file.empty() || !files::exists(_file)) return;
    auto text = files::readText(_file);
    if (!text) {
        debugLog("key-value store: cannot read " + _file.string() + "; starting empty");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        files::moveAside(_file, "could not be parsed");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_string()) _values[it.key()] = it.value().get<std::string>();
        else debugLog("key-value store: ignoring non-text value under " + it.key());
    }
}

std::optional<std::string> KeyValueStore::get(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool KeyValueStore::set(const std::string& key, const std::string& value) {
    _values[key] = value;
    return flush();
}

bool KeyValueStore::flush() {
    if (_file.empty()) return true;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : _values) doc[k] = v;
    // Invalid UTF-8 in a value must not throw: replace it in the file.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return files::writeAtomically(_file, text, beforeRenameHook);
}

} // namespace platform

/*
 * Keeps texts in a map in memory and mirrors them to one JSON object on disk. The constructor
 * loads the file once; from then on reads come from the map, and changes rewrite the whole file
 * through flush(). Two flags steer flush(): _readOnly makes it report success without writing, and
 * _held makes it only mark the store _unsaved, which releaseWrites() acts on later.
 */
#include "platform/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {

KeyValueStore::KeyValueStore(std::filesystem::path file, bool readOnly) : _file(std::move(file)), _readOnly(readOnly) {
    load();
}

KeyValueStore::~KeyValueStore() {
    if (_held) releaseWrites();
}

void KeyValueStore::holdWrites() { _held = true; }

bool KeyValueStore::releaseWrites() {
    if (!_held) return true;
    // Cleared before flush(), which would otherwise only mark the values unsaved again and return
    // true with nothing written.
    _held = false;
    return _unsaved ? flush() : true;
}

void KeyValueStore::load() {
    if (_file.empty()) return;
    files::ReadResult read = files::readFile(_file, files::STORE_READ_LIMIT, files::Links::Refuse);
    if (read.status == files::ReadStatus::Missing) return;
    if (!read.ok()) {
        // Whatever is in there (another user's file, a FIFO, a huge file) stays as it is.
        _readOnly = true;
        debugLog("key-value store: cannot read " + _file.string() + " (" + read.reason +
                 "); using defaults in memory and leaving the file untouched this run");
        return;
    }
    // With exceptions off, malformed text gives a discarded value, handled below together with
    // valid JSON that is no object, such as [1,2].
    nlohmann::json doc = nlohmann::json::parse(read.text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (_readOnly) debugLog("key-value store: " + _file.string() + " could not be parsed; left as it is");
        else if (files::moveAside(_file, "could not be parsed").empty()) _readOnly = true;
        // An empty result from moveAside() makes the store read-only, so that no later flush
        // replaces the unparsed original.
        return;
    }
    bool skipped = false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_string()) {
            _values[it.key()] = it.value().get<std::string>();
        } else {
            debugLog("key-value store: ignoring non-text value under " + excerpt(it.key()));
            skipped = true;
        }
    }
    // The next flush drops what was skipped: keep the original beside it first.
    if (skipped && !_readOnly && !files::copyAside(_file, read.text, "holds values that are not texts"))
        _readOnly = true;
}

std::optional<std::string> KeyValueStore::get(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool KeyValueStore::set(const std::string& key, const std::string& value) {
    auto [it, added] = _values.try_emplace(key, value);
    if (!added) {
        if (it->second == value && !_unsaved) return true; // a durable write of what is there already
        it->second = value;
    }
    return flush();
}

bool KeyValueStore::setMany(const std::vector<std::pair<std::string, std::string>>& entries) {
    bool changed = false;
    for (const auto& [key, value] : entries) {
        // try_emplace() leaves an existing entry alone, so its old value can still be compared; a
        // key listed twice ends with its last value.
        auto [it, added] = _values.try_emplace(key, value);
        if (added || it->second != value) {
            it->second = value;
            changed = true;
        }
    }
    return changed || _unsaved ? flush() : true;
}

bool KeyValueStore::flush() {
    // Returns before _unsaved is touched, so a store that lives only in memory never counts as
    // lagging behind its file.
    if (_file.empty() || _readOnly) return true;
    if (_held) {
        _unsaved = true;
        return true;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : _values) doc[k] = v;
    // Invalid UTF-8 in a value must not throw: replace it in the file.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    _unsaved = !files::writeAtomically(_file, text, beforeRenameHook);
    return !_unsaved;
}

} // namespace platform

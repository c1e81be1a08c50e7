#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The platform's local key-value store: texts under text keys, one JSON object in one file.
// Every change is flushed durably before it returns; setting a value it already holds writes nothing
// (unless an earlier flush failed). With an empty path the store lives in memory
// (no private storage could be had). A read-only store (its folder is read-only, or its file exists
// but cannot be read) reads what it can and then changes only in memory: a file it cannot read is
// never replaced.
class KeyValueStore {
public:
    explicit KeyValueStore(std::filesystem::path file, bool readOnly = false);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::optional<std::string> get(const std::string& key) const;
    // Stores and flushes; false when the flush failed (the value stays set in memory). A read-only
    // store only keeps the value in memory and returns true: that was said once when it opened.
    bool set(const std::string& key, const std::string& value);
    // Several at once, in one flush (a first run's defaults).
    bool setMany(const std::vector<std::pair<std::string, std::string>>& entries);
    // While held, changes stay in memory (set returns true) and the file keeps its old state; the
    // release writes them in one durable write. Start-up holds the store so its first screen does not
    // wait for fsyncs. A store released by its end (or destroyed held) loses nothing that was set.
    // Flushes again when the last flush failed; true when the file now holds every value.
    bool retryFlush() { return _unsaved && !_held ? flush() : true; }
    void holdWrites();
    bool releaseWrites();
    const std::map<std::string, std::string>& all() const { return _values; }
    const std::filesystem::path& file() const { return _file; }
    bool readOnly() const { return _readOnly; }

    // Tests: called between writing the temporary file and renaming it; false stops the write.
    std::function<bool()> beforeRenameHook;

private:
    void load();
    bool flush();

    std::filesystem::path _file;
    bool _readOnly;
    std::map<std::string, std::string> _values;
    bool _held = false;
    bool _unsaved = false; // the file lags behind the values: the last flush failed, or writes are held
};

} // namespace platform

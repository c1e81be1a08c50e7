#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

// The platform's local key-value store: texts under text keys, one JSON object in one file.
// Every set is flushed durably before it returns. With an empty path the store lives in memory
// (no private storage could be had).
class KeyValueStore {
public:
    explicit KeyValueStore(std::filesystem::path file);

    std::optional<std::string> get(const std::string& key) const;
    // Stores and flushes; false when the flush failed (the value stays set in memory).
    bool set(const std::string& key, const std::string& value);
    const std::map<std::string, std::string>& all() const { return _values; }
    const std::filesystem::path& file() const { return _file; }

    // Tests: called between writing the temporary file and renaming it; false stops the write.
    std::function<bool()> beforeRenameHook;

private:
    void load();
    bool flush();

    std::filesystem::path _file;
    std::map<std::string, std::string> _values;
};

} // namespace platform

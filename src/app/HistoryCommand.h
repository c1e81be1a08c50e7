#pragma once
#include <cstdio>
#include <filesystem>

// `tapdown --export-history FILE.csv` and `tapdown --import-history FILE [--yes]`, on the given
// storage (empty: the user's). Exit codes: 0 done, 1 nothing could be done (a running app holds
// the storage, a file that exists or cannot be read, nothing to take, a failed write).
namespace HistoryCommand {
int exportHistory(const std::filesystem::path& storage, const std::filesystem::path& file, std::FILE* out,
                  std::FILE* err);
int importHistory(const std::filesystem::path& storage, const std::filesystem::path& file, bool yes, std::FILE* out,
                  std::FILE* err);
} // namespace HistoryCommand

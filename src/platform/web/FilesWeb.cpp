// The package is fetched on demand: files not yet here are asked of the page's fetcher
// (tapdown.pre.js), and `then` runs once they are in the package folder.
#include <emscripten.h>

#include <cstdint>
#include <map>

#include "platform/Files.h"

namespace {

std::map<int, std::function<void()>>& waiting() {
    static std::map<int, std::function<void()>> w;
    return w;
}

// 1 when every file is here already (no call back then).
EM_JS(int, tapdown_files_want, (const char* const* paths, int count, int id), {
    const list = [];
    for (let i = 0; i < count; ++i) list.push(UTF8ToString(HEAPU32[(paths >> 2) + i]));
    return Module.tapdownFiles.want(list, id) ? 1 : 0;
});

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tapdown_files_arrived(int id) {
    auto& w = waiting();
    auto it = w.find(id);
    if (it == w.end()) return;
    auto then = std::move(it->second);
    w.erase(it);
    if (then) then();
}

namespace platform::files {

void whenAvailable(const std::vector<std::filesystem::path>& files, std::function<void()> then) {
    static int nextId = 0;
    const int id = ++nextId;
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.string());
    std::vector<const char*> ptrs;
    for (const auto& n : names) ptrs.push_back(n.c_str());
    waiting()[id] = std::move(then);
    if (tapdown_files_want(ptrs.data(), int(ptrs.size()), id)) tapdown_files_arrived(id);
}

bool packageFetchedOnDemand() { return true; }

} // namespace platform::files

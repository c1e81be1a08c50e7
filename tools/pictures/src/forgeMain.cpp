// pictureForge: draws every packaged picture into the package folder.
// Usage: pictureForge <packageDir> <pictureList.txt>
#include "PictureCatalog.h"
#include "PictureList.h"
#include "PictureWriter.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The committed list and the drawings must name the same pictures, or the test and the app would check the wrong set.
bool sameNames(const std::vector<PictureSpec>& specs, const std::vector<std::string>& listed) {
    // Sets drop order and duplicates, so only the names themselves are compared. Both directions
    // run to the end, so one run reports every mismatch instead of stopping at the first.
    std::set<std::string> drawn;
    for (const auto& spec : specs)
        drawn.insert(spec.path);
    std::set<std::string> wanted(listed.begin(), listed.end());
    bool same = true;
    for (const auto& path : wanted)
        if (!drawn.count(path)) {
            std::fprintf(stderr, "pictureForge: listed but not drawn: %s\n", path.c_str());
            same = false;
        }
    for (const auto& path : drawn)
        if (!wanted.count(path)) {
            std::fprintf(stderr, "pictureForge: drawn but not listed: %s\n", path.c_str());
            same = false;
        }
    return same;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pictureForge <packageDir> <pictureList.txt>\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::filesystem::path packageDir = argv[1];
    std::vector<std::string> listed;
    if (!PictureList::read(argv[2], listed)) {
        std::fprintf(stderr, "pictureForge: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::vector<PictureSpec> specs = PictureCatalog::all();
    if (!sameNames(specs, listed)) return 1;
    // IMG_Init returns a mask of the formats that are ready, so the JPEG bit itself is tested.
    if ((IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
        std::fprintf(stderr, "pictureForge: no JPEG support: %s\n", IMG_GetError());
        return 1;
    }
    // The workers share only these three and the const list of specs. The atomic increment gives
    // each index to one worker: with 3 specs and 2 workers, 0, 1 and 2 are drawn once each, and
    // both workers leave on a value of 3 or more.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex logMutex;
    auto worker = [&]() {
        for (size_t i = next++; i < specs.size(); i = next++) {
            const PictureSpec& spec = specs[i];
            const std::filesystem::path file = packageDir / spec.path;
            // The error_code overload does not throw; an exception leaving a thread function would
            // end the whole process. Several workers may ask for the same folder, and one that
            // already exists is no error.
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            Canvas canvas(spec.width, spec.height);
            spec.draw(canvas);
            std::string error;
            // A cairo context keeps its first error, so one check after drawing covers the calls
            // made on it, and a canvas in error is not written.
            cairo_status_t status = cairo_status(canvas.cr());
            bool ok = status == CAIRO_STATUS_SUCCESS;
            if (!ok) error = cairo_status_to_string(status);
            if (ok) ok = PictureWriter::write(canvas, file.string(), error);
            if (!ok) {
                // Keeps messages from different workers apart. The loop then goes on, so one bad
                // picture does not hold back the rest.
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "pictureForge: %s: %s\n", spec.path.c_str(), error.c_str());
                failed = true;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    // The workers hold references to locals of main, so all must finish before failed is read and
    // before IMG_Quit.
    for (auto& thread : pool)
        thread.join();
    IMG_Quit();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("pictureForge: %zu pictures in %.0f ms on %u threads\n", specs.size(), ms, threads);
    return failed ? 1 : 0;
}

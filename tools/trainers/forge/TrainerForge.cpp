// Renders every trainer animation and the two calibration animations into atlas pages:
// assets/trainers/<Trainer>/<Trainer><Kind>_<p>.jpg/.xml and assets/trainers/<Kind>_<p>.jpg/.xml.
#include "Animations.h"
#include "AtlasWriter.h"
#include "CharacterFile.h"
#include "FramePacker.h"
#include "FrameRenderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

// The style pointers lead into the CharacterFile in main, which must stay unchanged until the
// workers are joined. An empty `trainer` marks a calibration job.
struct Job {
    std::string animation, kind, dir, trainer;
    const PuppetStyle* style = nullptr;
    const PuppetStyle* predecessor = nullptr;
};

// An empty `error` means success; the other fields may be partly filled when it is set.
struct Result {
    int frames = 0, pages = 0;
    long pagePixels = 0;
    bool clipped = false;
    std::string error;
};

struct Options {
    std::string characters, out, report;
    std::vector<std::string> only;
    // The clamp also covers a hardware_concurrency of 0, which means unknown.
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    int quality = 90;
};

// Renders all frames before packing, because the packer needs the box common to all of them, and
// owns the surfaces until the loop that destroys them.
Result runJob(const Job& job, int quality) {
    Result r;
    std::vector<FrameSpec> specs = animations::build(job.kind, *job.style, *job.predecessor);
    std::vector<cairo_surface_t*> surfaces;
    for (const FrameSpec& spec : specs)
        surfaces.push_back(FrameRenderer::render(spec));
    std::vector<PackedPage> pages;
    // If packing fails, `pages` is empty and the files of an earlier run are left alone.
    if (FramePacker::pack(job.animation, surfaces, pages, r.clipped, r.error)) {
        std::filesystem::create_directories(job.dir);
        // Stops at the first page that cannot be written, with its message in r.error.
        for (size_t p = 0; p < pages.size() && r.error.empty(); ++p) {
            if (atlaswriter::writePage(job.dir, job.animation + "_" + std::to_string(p), pages[p], quality, r.error))
                r.pagePixels += static_cast<long>(pages[p].width) * pages[p].height;
        }
        // Packing into 2 pages deletes those numbered 2 and up that a longer earlier run left.
        atlaswriter::removePagesFrom(job.dir, job.animation, static_cast<int>(pages.size()));
    }
    for (cairo_surface_t* s : surfaces)
        cairo_surface_destroy(s);
    r.frames = static_cast<int>(specs.size());
    r.pages = static_cast<int>(pages.size());
    return r;
}

bool parse(int argc, char** argv, Options& o) {
    // Arguments are read as pairs of key and value, and an unknown key rejects the whole command
    // line.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--characters")
            o.characters = value;
        else if (key == "--out")
            o.out = value;
        else if (key == "--report")
            o.report = value;
        else if (key == "--jobs")
            o.jobs = static_cast<unsigned>(std::max(1, std::stoi(value)));
        else if (key == "--quality")
            o.quality = std::stoi(value);
        else if (key == "--only") {
            // Splits at commas, so Ezo,Idle gives two prefixes.
            std::stringstream ss(value);
            for (std::string part; std::getline(ss, part, ',');)
                o.only.push_back(part);
        } else
            return false;
    }
    return !o.characters.empty() && !o.out.empty();
}

std::string megabytes(long pixels) {
    char buf[32];
    // Counts four bytes a pixel, the decoded size and not that of the file: a 2048x2048 page comes
    // to 16.8 MB.
    std::snprintf(buf, sizeof buf, "%.1f MB", pixels * 4 / 1e6);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: trainerforge --characters FILE --out DIR [--jobs N] [--quality Q] "
                             "[--only PREFIX,...] [--report FILE]\n");
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    CharacterFile chars;
    std::string error;
    if (!chars.load(opt.characters, error)) {
        std::fprintf(stderr, "trainerforge: %s\n", error.c_str());
        return 1;
    }
    std::vector<Job> jobs;
    for (size_t t = 0; t < chars.trainers.size(); ++t) {
        // The jobs store the addresses of these elements, so the list must not be changed from
        // here on.
        const PuppetStyle& s = chars.trainers[t];
        for (const std::string& kind : animations::trainerKinds())
            jobs.push_back({s.name + kind, kind, opt.out + "/" + s.name, s.name, &s, &chars.predecessor(t)});
    }
    // The calibration figure serves as its own predecessor, and its pages go straight into the
    // output folder.
    for (const std::string& kind : animations::calibrationKinds())
        jobs.push_back({kind, kind, opt.out, "", &chars.calibration, &chars.calibration});
    // A job stays if its animation name begins with at least one of the prefixes, so Ezo keeps
    // every kind of a trainer with that name.
    if (!opt.only.empty())
        std::erase_if(jobs, [&](const Job& j) {
            return std::none_of(opt.only.begin(), opt.only.end(),
                                [&](const std::string& p) { return j.animation.starts_with(p); });
        });

    // Sized before the workers start, so each writes to a slot of its own and no lock is needed.
    std::vector<Result> results(jobs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < std::min<size_t>(opt.jobs, jobs.size()); ++w)
        workers.emplace_back([&] {
            // The atomic counter hands out each job once; long and short animations spread
            // themselves over the workers.
            for (size_t i; (i = next++) < jobs.size();)
                results[i] = runJob(jobs[i], opt.quality);
        });
    for (std::thread& w : workers)
        w.join();

    // The pages a workout keeps loaded: push-ups, the idle prompt, the four rest moves, the largest
    // stretch (one per workout) and the finish.
    std::map<std::string, std::map<std::string, long>> pixels;
    std::ostringstream report;
    int failures = 0, frames = 0;
    // Walks the results in job order, so the order of the report does not depend on which worker
    // finished first.
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Result& r = results[i];
        frames += r.frames;
        if (!r.error.empty()) {
            std::fprintf(stderr, "trainerforge: %s\n", r.error.c_str());
            // A failed job is counted for the exit code but adds nothing to the memory totals; its
            // frames are already in the sum.
            ++failures;
            continue;
        }
        pixels[jobs[i].trainer][jobs[i].kind] = r.pagePixels;
        if (r.clipped)
            std::fprintf(stderr, "trainerforge: warning: %s reaches the edge of its frame\n", jobs[i].animation.c_str());
        report << jobs[i].animation << ": " << r.frames << " frames, " << r.pages << " pages, "
               << megabytes(r.pagePixels) << "\n";
    }
    for (auto& [trainer, kinds] : pixels) {
        // Calibration jobs are filed under the empty name and have no workout set.
        if (trainer.empty()) continue;
        // Only the largest of the five stretches counts, as a workout uses one. Looking up a kind
        // that was not rendered yields 0, so after --only the totals cover just the jobs that ran.
        long stretch = 0;
        for (int n = 1; n <= 5; ++n)
            stretch = std::max(stretch, kinds["Stretch" + std::to_string(n)]);
        long workout = kinds["Pushup"] + kinds["What"] + kinds["Water"] + kinds["Watch"] + kinds["Thumbs"] +
                       kinds["OK"] + stretch + kinds["Finish"];
        report << trainer << " workout set resident: " << megabytes(workout)
               << ", idle+morph: " << megabytes(kinds["Idle"] + kinds["Morph"]) << "\n";
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report << frames << " frames in " << seconds << " s on " << opt.jobs << " threads\n";
    std::printf("%s", report.str().c_str());
    if (!opt.report.empty()) std::ofstream(opt.report) << report.str();
    // One failed job is enough for exit code 1, though the report still lists those that
    // succeeded.
    return failures == 0 ? 0 : 1;
}

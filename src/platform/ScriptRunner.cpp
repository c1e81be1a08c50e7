/*
 * Checks a replay script in full, then plays its steps against the runtime. run reads the file and
 * passes its text to runText, which has parse turn it into Step records before the first one is
 * carried out, so a typo in the last line stops the replay before anything has happened. The
 * result serves as an exit code: 0 when done, 1 when a screenshot could not be saved, 2 when the
 * script cannot be read or parsed.
 */
#include "platform/ScriptRunner.h"

#include <cstdio>
#include <sstream>

#include "platform/Files.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace platform {

// The empty check is needed because strtod would stop at once on the terminating zero and look
// successful. Text after the number, as in "5s", is refused.
static bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && out == out; // rejects NaN
}

bool ScriptRunner::parse(const std::string& text, std::vector<Step>& steps, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Splitting into words would drop the carriage return anyway; removing it here keeps it
        // out of the line quoted in errors.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        // Only a first word starting with '#' makes a comment: "wait 1 # pause" has four words and
        // is refused.
        if (w.empty() || w[0][0] == '#') continue;
        Step step;
        step.line = lineNo;
        step.verb = w[0];
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + excerpt(raw);
            return false;
        };
        const std::string& v = step.verb;
        if (v == "wait") {
            // The word count is tested first, so w[1] exists when it is read. The upper limit is
            // one day.
            if (w.size() != 2 || !parseNumber(w[1], step.a) || step.a < 0 || step.a > 86400)
                return fail("wait takes a number of seconds");
        } else if (v == "touch" || v == "down" || v == "move" || v == "up") {
            if (w.size() != 3 || !parseNumber(w[1], step.a) || !parseNumber(w[2], step.b))
                return fail(v + " takes X Y");
        } else if (v == "size") {
            if (w.size() != 3 || !parseNumber(w[1], step.a) || !parseNumber(w[2], step.b) || step.a < 160 ||
                step.b < 120 || step.a > 4096 || step.b > 4096)
                return fail("size takes W H (160x120 to 4096x4096)");
        } else if (v == "key") {
            if (w.size() != 2 || !keys::byName(w[1]))
                return fail("key takes one of: back space return enter pagedown right gamepad");
            step.text = w[1];
            // The name is resolved to its code here, so replay needs no lookup; a double holds any
            // 32-bit int exactly.
            step.a = *keys::byName(w[1]);
        } else if (v == "screenshot") {
            // Words are split at spaces, so a file name containing one is refused.
            if (w.size() != 2) return fail("screenshot takes a file name");
            step.text = w[1];
        } else {
            return fail("unknown step '" + v + "'");
        }
        // Steps are appended as they pass, so after a failure the list still holds the earlier
        // ones.
        steps.push_back(step);
    }
    return true;
}

int ScriptRunner::run(const std::filesystem::path& script) {
    auto text = files::readText(script, files::SCRIPT_READ_LIMIT);
    if (!text) {
        std::fprintf(stderr, "tapdown: cannot read script %s\n", script.string().c_str());
        return 2;
    }
    return runText(*text, script.parent_path());
}

int ScriptRunner::runText(const std::string& text, const std::filesystem::path& baseDir) {
    (void)baseDir; // screenshot paths are relative to the working folder, like any command-line path
    std::vector<Step> steps;
    std::string error;
    if (!parse(text, steps, error)) {
        std::fprintf(stderr, "tapdown: script %s\n", error.c_str());
        return 2;
    }
    for (const auto& s : steps) {
        // Tested before each step, since the one before may have made the app quit. The remaining
        // steps are skipped and the result is still 0.
        if (_runtime.platform().device().exitRequested() || _runtime.quitRequested()) break;
        if (s.verb == "wait") _runtime.advance(s.a);
        else if (s.verb == "touch") {
            // A tap is both phases at one point with no time between. Every touch step uses id 0,
            // so a script has one finger.
            _runtime.injectViewTouch(0, TouchPhase::Began, float(s.a), float(s.b));
            _runtime.injectViewTouch(0, TouchPhase::Ended, float(s.a), float(s.b));
        } else if (s.verb == "down") _runtime.injectViewTouch(0, TouchPhase::Began, float(s.a), float(s.b));
        else if (s.verb == "move") _runtime.injectViewTouch(0, TouchPhase::Moved, float(s.a), float(s.b));
        else if (s.verb == "up") _runtime.injectViewTouch(0, TouchPhase::Ended, float(s.a), float(s.b));
        else if (s.verb == "key") _runtime.injectKey(int(s.a));
        else if (s.verb == "size") _runtime.resizeStage(int(s.a), int(s.b));
        else if (s.verb == "screenshot") {
            std::filesystem::path file(s.text);
            // A bare name like "a.png" has no folder to make; for "out/a.png" the folder "out" is
            // ensured first.
            const bool folder = !file.has_parent_path() || files::ensureDir(file.parent_path());
            if (!folder || !_runtime.screenshot(file)) {
                // A replay that cannot leave its pictures has not done its job.
                std::fprintf(stderr, "tapdown: script line %d: screenshot %s could not be saved\n", s.line,
                             excerpt(s.text).c_str());
                return 1;
            }
        }
    }
    return 0;
}

} // namespace platform

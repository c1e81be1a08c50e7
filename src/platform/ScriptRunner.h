#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class Runtime;

// Replays a headless script, one step a line:
//   wait SECONDS | touch X Y | down X Y | move X Y | up X Y | key NAME | size W H | screenshot FILE.png
// (NAME: back, space, return, enter, pagedown, right, gamepad.)
// Blank lines and lines starting with '#' are skipped. The whole script is checked before it runs:
// an unknown or malformed step stops with its line number and exit code 2.
class ScriptRunner {
public:
    struct Step {
        int line = 0;
        std::string verb;
        double a = 0, b = 0;
        std::string text;
    };

    explicit ScriptRunner(Runtime& runtime) : _runtime(runtime) {}
    int run(const std::filesystem::path& script);
    int runText(const std::string& text, const std::filesystem::path& baseDir = {});

    // Parses; on failure fills `error` with "line N: …".
    static bool parse(const std::string& text, std::vector<Step>& steps, std::string& error);

private:
    Runtime& _runtime;
};

} // namespace platform

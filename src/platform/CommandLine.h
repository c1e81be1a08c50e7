#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One option of a program's command line: a flag, or an option that takes a value, given as
// `--name VALUE` or `--name=VALUE`.
struct CommandLineOption {
    const char* name; // without the dashes
    char shortName = 0;
    bool takesValue = false;
    // Takes the value (empty for a flag); returns why it is refused, empty when taken.
    std::function<std::string(const std::string& value)> take;
};

// The one command-line parser of the app and the reminder agent (GLib's GOptionContext): every
// argument must be one of `options`, named exactly (no prefix of a name, no argument that is not an
// option), values kept as the bytes given. Returns the usage error, empty when all were taken.
std::string parseOptions(const std::vector<std::string>& args, const std::vector<CommandLineOption>& options);

} // namespace platform

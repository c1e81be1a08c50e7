/*
 * Checks command-line arguments against a table of options and hands each value to its option's
 * own callback. A first pass refuses values given to flags; then GLib parses a copy of the
 * arguments and calls one shared function for every option, which finds the table entry by name.
 * The first refusal ends the parse and becomes the returned message, but options taken before it
 * have already had their effect.
 */
#include "platform/CommandLine.h"

#include <glib.h>

#include <memory>

namespace platform {
namespace {

struct Parse {
    const std::vector<CommandLineOption>* options;
};

gboolean takeOption(const gchar* given, const gchar* value, gpointer data, GError** error) {
    const auto& options = *static_cast<Parse*>(data)->options;
    const std::string name = given;
    for (const auto& o : options) {
        // GLib passes the name with its dashes, as `--name` or `-n`. A zero short name means there
        // is none and must not be compared.
        const bool match = name == std::string("--") + o.name || (o.shortName && name == std::string("-") + o.shortName);
        if (!match) continue;
        const std::string refused = o.take(value ? value : "");
        if (refused.empty()) return TRUE;
        // The literal form keeps a percent sign in the reason from being read as a format.
        g_set_error_literal(error, G_OPTION_ERROR, G_OPTION_ERROR_BAD_VALUE, refused.c_str());
        return FALSE;
    }
    g_set_error(error, G_OPTION_ERROR, G_OPTION_ERROR_UNKNOWN_OPTION, "unknown option: %s", given);
    return FALSE;
}

struct ContextFree {
    void operator()(GOptionContext* c) const { g_option_context_free(c); }
};

} // namespace

std::string parseOptions(const std::vector<std::string>& args, const std::vector<CommandLineOption>& options) {
    // GLib drops the text after "=" given to a flag: refused here instead.
    for (const auto& a : args) {
        if (a == "--") break;
        const auto equals = a.find('=');
        if (a.rfind("--", 0) != 0 || equals == std::string::npos) continue;
        // For `--mute=1`, equals is 6 and substr(2, 4) gives `mute`, which is compared with the
        // flags only.
        for (const auto& o : options)
            if (!o.takesValue && a.substr(2, equals - 2) == o.name)
                return a.substr(0, equals) + " takes no value";
    }
    Parse parse{&options};
    std::vector<GOptionEntry> entries;
    for (const auto& o : options) {
        GOptionEntry e{};
        e.long_name = o.name;
        e.short_name = o.shortName;
        // Values are file names and free text: passed on as given, not converted to UTF-8.
        e.flags = o.takesValue ? G_OPTION_FLAG_FILENAME : G_OPTION_FLAG_NO_ARG;
        e.arg = G_OPTION_ARG_CALLBACK;
        e.arg_data = reinterpret_cast<gpointer>(&takeOption);
        entries.push_back(e);
    }
    entries.push_back({}); // the end mark
    const std::unique_ptr<GOptionContext, ContextFree> context(g_option_context_new(nullptr));
    g_option_context_set_help_enabled(context.get(), FALSE); // the programs print their own usage
    // The address of `parse` comes back as the callback's `data`, so it must outlive the parsing
    // below.
    GOptionGroup* group = g_option_group_new("options", "", "", &parse, nullptr);
    g_option_group_add_entries(group, entries.data());
    g_option_context_set_main_group(context.get(), group);

    // GLib takes what it parses out of the array; the strings stay ours.
    std::vector<std::string> copies = args;
    std::vector<gchar*> argv{const_cast<gchar*>("program")};
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The closing null is not counted: two arguments make four entries and an argc of 3.
    gint argc = gint(argv.size() - 1);
    gchar** at = argv.data();
    GError* error = nullptr;
    if (!g_option_context_parse(context.get(), &argc, &at, &error)) {
        std::string message = error ? error->message : "cannot parse the command line";
        g_clear_error(&error);
        return message;
    }
    // Parsed options are gone from the array by now, so anything beyond the program name was not
    // recognised as an option.
    if (argc > 1) return std::string("unexpected argument: ") + at[1];
    return {};
}

} // namespace platform

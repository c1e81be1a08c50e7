/*
 * Feeds text to the command line parser, the script parser and the language tag function and
 * compares the results with tables. The command line parser reports failure by a non-empty error
 * in its result; the script parser returns false and fills an error that names the line. The tests
 * share no state, and a new rule usually means a new row in one of the tables.
 */
#include <gtest/gtest.h>

#include "platform/LanguageTag.h"
#include "platform/RuntimeOptions.h"
#include "platform/Keys.h"
#include "platform/RuntimeClient.h"
#include "platform/ScriptRunner.h"

using namespace platform;

TEST(CommandLineTest, OptionsAndErrors) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // A value may follow as the next argument or after "=". The rows cover both forms, missing or
    // malformed values, and options that exclude or need one another.
    const Case cases[] = {
        {{}, true},
        {{"--windowed", "1280x720"}, true},
        {{"--windowed=800x480"}, true},
        {{"--windowed", "12x7"}, false},
        {{"--windowed", "wide"}, false},
        {{"--headless", "--script", "a.txt"}, true},
        {{"--script", "a.txt"}, true}, // in a window, in real time
        {{"--storage"}, false},
        {{"--camera", "test"}, true},
        {{"--camera", "front"}, false},
        {{"--camera", "clip:/tmp/frames"}, true},
        {{"--camera=clip:"}, false},
        {{"--frobnicate"}, false},
        {{"--from-notification", "2 weeks"}, true},
        {{"--from-notification"}, false},
        {{"--list-reminders", "--storage", "/tmp/x"}, true},
        {{"--reminder-agent"}, true},
        {{"-h"}, true},
        // Only whole names: no prefix of one, nothing after one, no stray argument.
        {{"--storagex", "/tmp/x"}, false},
        {{"--storagex=/tmp/x"}, false},
        {{"--windowedX"}, false},
        {{"--head"}, false},
        {{"--headless=yes"}, false},
        {{"--headless", "stray"}, false},
        {{"--windowed"}, false},
        {{"--export-history", "a.csv", "--storage", "/tmp/x"}, true},
        {{"--import-history", "a.csv", "--yes"}, true},
        {{"--export-history"}, false},
        {{"--yes"}, false}, // only with an import
        {{"--export-history", "a.csv", "--import-history", "b.csv"}, false},
        {{"--export-history", "a.csv", "--yes"}, false},
    };
    for (const auto& c : cases) {
        auto parsed = parseCommandLine(c.args);
        // Success is judged only by the error being empty. The first row has no arguments, so
        // args[0] must not be read for it.
        EXPECT_EQ(parsed.error.empty(), c.ok) << (c.args.empty() ? "" : c.args[0]) << " " << parsed.error;
    }
    auto p = parseCommandLine({"--windowed", "1024x600", "--storage", "/tmp/x"});
    EXPECT_FALSE(p.options.fullscreen);
    EXPECT_EQ(p.options.width, 1024);
    EXPECT_EQ(p.options.height, 600);
    EXPECT_EQ(p.options.storage, "/tmp/x");
    // Fullscreen is the default, and --windowed switches it off.
    EXPECT_TRUE(parseCommandLine({}).options.fullscreen);
    EXPECT_EQ(parseCommandLine({"--from-notification=a month"}).options.fromNotification, "a month");
    EXPECT_TRUE(parseCommandLine({"--list-reminders"}).listReminders);
    EXPECT_TRUE(parseCommandLine({"--reminder-agent"}).reminderAgent);
    EXPECT_TRUE(parseCommandLine({"-h"}).showHelp);
    EXPECT_EQ(parseCommandLine({"--storage=/a b", "--from-notification", "--headless"}).options.fromNotification,
              "--headless"); // a value is the next argument, whatever it looks like
    // The message must contain the argument that was not understood.
    EXPECT_NE(parseCommandLine({"--storagex"}).error.find("--storagex"), std::string::npos);
    const auto import = parseCommandLine({"--import-history=/a b.his", "--yes"});
    EXPECT_EQ(import.importHistory, "/a b.his");
    EXPECT_TRUE(import.importYes);
    EXPECT_EQ(parseCommandLine({"--export-history", "out.csv"}).exportHistory, "out.csv");
}

TEST(CommandLineTest, ScriptStepsAndLineNumbersOfErrors) {
    std::vector<ScriptRunner::Step> steps;
    std::string error;
    ASSERT_TRUE(ScriptRunner::parse("# comment\n\nwait 1.5\ntouch 10 20\r\nkey back\nsize 960 540\n"
                                    "screenshot out/a.png\ndown 1 2\nmove 3 4\nup 5 6\n",
                                    steps, error));
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[0].verb, "wait");
    EXPECT_DOUBLE_EQ(steps[0].a, 1.5);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].verb, "touch");
    EXPECT_EQ(steps[4].text, "out/a.png");

    // Each script is paired with the text its error must contain. "nan" needs its own refusal
    // because common number parsers accept it, and "key" takes exactly one name.
    const std::pair<const char*, const char*> bad[] = {
        {"wait 1\njump 3 4\n", "line 2"}, {"wait\n", "line 1"},       {"touch 1\n", "line 1"},
        {"key home\n", "line 1"},        {"key\n", "line 1"},        {"key space return\n", "line 1"},         {"size 10 10\n", "line 1"}, {"wait nan\n", "line 1"},
        {"wait -1\n", "line 1"},
    };
    for (auto [text, where] : bad) {
        // The vector is reused, so steps from the previous script are cleared first.
        steps.clear();
        EXPECT_FALSE(ScriptRunner::parse(text, steps, error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
    }
}

TEST(CommandLineTest, ScriptKeysByName) {
    // "return" and "enter" are different keys here: "enter" is the one on the keypad.
    const std::pair<const char*, int> names[] = {
        {"back", platform::KEY_BACK},          {"space", platform::keys::SPACE},
        {"return", platform::keys::RETURN},    {"enter", platform::keys::KP_ENTER},
        {"pagedown", platform::keys::PAGE_DOWN}, {"right", platform::keys::RIGHT},
        {"gamepad", platform::keys::GAMEPAD_SOUTH},
    };
    for (auto [name, code] : names) {
        std::vector<ScriptRunner::Step> steps;
        std::string error;
        ASSERT_TRUE(ScriptRunner::parse(std::string("key ") + name + "\n", steps, error)) << name << ": " << error;
        // The key's code travels in the step's first number, the same field that holds the seconds
        // of a wait, hence the cast.
        EXPECT_EQ(int(steps.at(0).a), code) << name;
        // Back is the one name in this table that need not be a push key.
        EXPECT_TRUE(code == platform::KEY_BACK || platform::keys::isPushKey(code)) << name;
    }
}

TEST(CommandLineTest, DeviceLanguageNormalisation) {
    // The encoding after "." and the modifier after "@" are cut off, "-" becomes "_" and the
    // region is put in capitals: "pt_br" gives "pt_BR". "C" and "POSIX" name no language and give
    // an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"he_IL.UTF-8", "he_IL"}, {"de-DE", "de_DE"}, {"pt_br", "pt_BR"}, {"fr", "fr"},
        {"C", ""},                {"POSIX", ""},      {"", ""},           {"zh_TW@euro", "zh_TW"},
    };
    for (auto [raw, want] : cases) EXPECT_EQ(languageFromTag(raw), want) << raw;
}

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GUI/LocaleTextField.h"
#include "GUI/MsgBox.h"
#include "Localization/LocaleManager.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Utils/Standards.h"
#include "engine/Quad.h"
#include "support/AppHarness.h"

// Message boxes as the user reads them: Chinese and Japanese lines over the box's width, Hebrew lines
// from the top in reading order, and a path inside a Hebrew message as it is spelled.
namespace {
struct Size {
    int width, height;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}
std::string sizeName(const Size& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

std::string lineText(const engine::TextLayout::Line& line) {
    std::string s;
    for (const auto& run : line.runs)
        s += run.utf8;
    return s;
}

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(at, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

struct MessageRenderTest : ::testing::TestWithParam<Size> {
    std::unique_ptr<AppHarness> h;
    void SetUp() override {
        AppHarness::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        h = std::make_unique<AppHarness>(o);
        ASSERT_TRUE(h->boot());
    }
    LocaleTextField& show(const std::string& msg) {
        MsgBox::show(msg, {});
        h->advance(0.1);
        return *MsgBox::getInst().txtField();
    }
    // The text as stored, in reading order.
    static std::string stored(const std::string& key) {
        return Localer::getInstance().manager()->getString(Localer::BUNDLE_NAME, key);
    }
    std::filesystem::path shot(const std::string& name) const {
        const auto dir = std::filesystem::path(TAPDOWN_TEST_OUTPUT_DIR) / "render" / "messages";
        std::filesystem::create_directories(dir);
        return dir / (name + "_" + sizeName(GetParam()) + ".png");
    }
};
} // namespace

TEST_P(MessageRenderTest, ChineseAndJapaneseLinesRunTheBoxsWidth) {
    // Messages whose every line fits the box's width: none may be cut into a short line and a remainder
    // ("このアプリは気に" / "入りましたか？", "练！" alone). The longer ones still wrap, within the box.
    struct Case {
        const char* locale;
        const char* key;
        bool oneLineEach;
    };
    const Case cases[] = {
        {"ja_JP", TextKeys::LIKE_APP_MSG, true},    {"ja_JP", TextKeys::RATE_APP_MSG, false},
        {"ja_JP", TextKeys::REMINDERS_HELP, false}, {"zh_CN", TextKeys::LIKE_APP_MSG, true},
        {"zh_CN", TextKeys::RATE_APP_MSG, true},    {"zh_CN", TextKeys::REMINDERS_HELP, true},
        {"zh_TW", TextKeys::LIKE_APP_MSG, true},    {"zh_TW", TextKeys::RATE_APP_MSG, true},
        {"zh_TW", TextKeys::REMINDERS_HELP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        Localer::getInstance().setLocale(c.locale);
        auto& field = show(c.key);
        const float box = MsgBox::getInst().box()->width();
        EXPECT_GE(field.boxWidth(), box * 0.9f);
        EXPECT_TRUE(field.layoutResult().fits);
        EXPECT_EQ(field.layoutResult().missingGlyphs, 0u);
        if (c.oneLineEach) {
            EXPECT_EQ(size_t(field.numLines()), split(stored(c.key), '\n').size())
                << "\"" << lineText(field.layoutResult().lines[0]) << "\" ...";
        }
        if (std::string(c.key) == TextKeys::REMINDERS_HELP) {
            EXPECT_TRUE(h->screenshot(shot(std::string("reminders-help_") + c.locale)));
        }
    }
}

TEST_P(MessageRenderTest, HebrewWrappedMessagesStartOnTheTopLine) {
    Localer::getInstance().setLocale("he_IL");
    for (const char* key : {TextKeys::FREESTYLE_HELP, TextKeys::RATE_APP_MSG, TextKeys::REMINDERS_HELP,
                            TextKeys::NO_WORKOUTS_SHARE, TextKeys::QUIT_APP}) {
        auto& field = show(key);
        // A Hebrew text meant to read in two lines stores its second line first.
        const std::string firstParagraph = split(stored(key), '\n').back();
        const std::string firstWord = firstParagraph.substr(0, firstParagraph.find(' '));
        const auto& lines = field.layoutResult().lines;
        ASSERT_FALSE(lines.empty()) << key;
        // Right to left: the sentence's first word is at the right end of the top line.
        EXPECT_TRUE(lineText(lines[0]).ends_with(Localer::reverseText(firstWord)))
            << key << ": the top line reads \"" << lineText(lines[0]) << "\"";
        if (std::string(key) == TextKeys::FREESTYLE_HELP) {
            EXPECT_GT(lines.size(), split(stored(key), '\n').size()) << "the help text wraps";
            EXPECT_TRUE(h->screenshot(shot("hebrew-freestyle-help")));
        }
    }
}

TEST_P(MessageRenderTest, APathInAHebrewMessageReadsAsSpelledAndBreaksAfterASlash) {
    Localer::getInstance().setLocale("he_IL");
    const std::string path = "/home/tapdown-user/Pictures/Tapdown/Tapdown-20270102-141321.png";
    auto& field = show(Localer::getInstance().getStr(TextKeys::POST_OPENED, {path}));
    const auto& lines = field.layoutResult().lines;
    std::string shownPath;
    std::vector<std::string> pathLines;
    for (const auto& line : lines) {
        const std::string text = lineText(line);
        if (text.find('/') == std::string::npos && text.find(".png") == std::string::npos) continue;
        pathLines.push_back(text);
        shownPath += text;
    }
    EXPECT_EQ(shownPath, path);
    ASSERT_GE(pathLines.size(), 1u);
    for (size_t i = 0; i + 1 < pathLines.size(); ++i)
        EXPECT_TRUE(pathLines[i].ends_with("/")) << "\"" << pathLines[i] << "\" breaks inside a name";
    // Reading order from the top: the message, where the picture is, then the path.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(lineText(lines[0]).ends_with(Localer::reverseText("הפוסט"))) << lineText(lines[0]);
    EXPECT_EQ(lineText(lines.back()), pathLines.back());
    EXPECT_TRUE(h->screenshot(shot("hebrew-path")));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MessageRenderTest, ::testing::Values(Size{1280, 720}, Size{2048, 1152}),
                         [](const auto& info) { return sizeName(info.param); });

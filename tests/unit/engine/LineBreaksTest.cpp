#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/LineBreaks.h"

namespace {

std::vector<uint32_t> decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

// The text with '|' where a line may start.
std::string marked(const std::string& text, const std::vector<bool>& breaks) {
    const auto cps = decode(text);
    std::string out;
    size_t byte = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[byte]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (breaks[i]) out += '|';
        out += text.substr(byte, len);
        byte += len;
    }
    return out;
}

struct Case {
    const char* text;
    bool japanese;
    const char* expected;
};

TEST(LineBreaksTest, SimpleRulesPartIdeographsButKeepPunctuationAndWordsWhole) {
    const Case cases[] = {
        {"下一步", false, "下|一|步"},
        {"完成了。", false, "完|成|了。"},                 // never before a closing mark
        {"「开始」训练", false, "「开|始」|训|练"},        // never after an opening one
        {"每天10个俯卧撑", false, "每|天|10|个|俯|卧|撑"}, // digits stay together
        {"Tapdown训练", false, "Tapdown|训|练"},
        {"点击“下一步”继续", false, "点|击“下|一|步”继|续"},  // nor on either side of a quote
        {"训练 Tapdown app", false, "训|练 |Tapdown |app"},
        {"ちょっと", false, "ちょっ|と"},                  // small kana stay with the one before
        {"コーヒー", false, "コー|ヒー"},                  // so does the prolonged sound mark
        {"腕立て伏せを始めます", true, "腕立て|伏せを|始めます"}, // Japanese: whole phrases
        {"トレーナーを選ぶ", true, "トレーナーを|選ぶ"},
        {"休憩。次へ", true, "休憩。|次へ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(marked(c.text, engine::simpleLineBreaks(decode(c.text), c.japanese)), c.expected) << c.text;
}

// The desktop's ICU rules and the app's own agree on every Chinese text the app shows, so the
// browser build wraps them where the desktop does.
TEST(LineBreaksTest, SimpleRulesAgreeWithTheBuildsRulesOnEveryChineseText) {
    for (const char* code : {"zh_CN", "zh_TW"}) {
        std::ifstream in(std::string(TAPDOWN_SOURCE_DIR) + "/locale/" + code + "/LocalizedStrings.txt");
        ASSERT_TRUE(in) << code;
        int texts = 0;
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
            std::string text = line.substr(eq + 1);
            for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
            const auto cps = decode(text);
            EXPECT_EQ(marked(text, engine::simpleLineBreaks(cps, false)), marked(text, engine::lineBreaks(cps, false)))
                << code << " " << line.substr(0, eq);
            ++texts;
        }
        EXPECT_GT(texts, 50) << code;
    }
}

} // namespace

#include <gtest/gtest.h>

#include "Utils/LocaleManager.h"
#include "Utils/Localer.h"
#include "Utils/TextKeys.h"
#include "platform/Files.h"

namespace {
// The committed locale files, read with the app's own parser.
std::optional<LocaleManager::Table> readLocale(const std::string& code) {
    const auto path = std::filesystem::path(TAPDOWN_SOURCE_DIR) / "locale" / code / "LocalizedStrings.txt";
    const auto text = platform::files::readText(path);
    if (!text) return std::nullopt;
    return LocaleManager::parse(*text, true);
}
} // namespace

TEST(LocaleFilesTest, EnglishHoldsEveryKeyTheAppUsesAndEveryLanguageName) {
    const auto en = readLocale("en_US");
    ASSERT_TRUE(en) << "locale/en_US/LocalizedStrings.txt is missing";
    auto required = std::vector<const char*>(TextKeys::ALL.begin(), TextKeys::ALL.end());
    required.insert(required.end(), TextKeys::TRAINER_NAMES.begin(), TextKeys::TRAINER_NAMES.end());
    required.insert(required.end(), TextKeys::LANGUAGE_NAMES.begin(), TextKeys::LANGUAGE_NAMES.end());
    for (const char* key : required) {
        auto it = en->find(key);
        ASSERT_NE(it, en->end()) << key;
        EXPECT_FALSE(it->second.empty()) << key;
    }
}

TEST(LocaleFilesTest, EveryOtherLocaleHoldsTheSharedKeysOnly) {
    for (const char* code : Localer::arrLocales) {
        const std::string locale = code;
        if (locale == "en_US") continue;
        SCOPED_TRACE(locale);
        const auto table = readLocale(locale);
        ASSERT_TRUE(table) << "locale/" << locale << "/LocalizedStrings.txt is missing";
        for (const char* key : TextKeys::ALL) {
            auto it = table->find(key);
            ASSERT_NE(it, table->end()) << key;
            EXPECT_FALSE(it->second.empty()) << key;
        }
        for (const char* name : TextKeys::TRAINER_NAMES)
            EXPECT_EQ(table->count(name), locale == "he_IL" ? 1u : 0u) << name;
        for (const char* name : TextKeys::LANGUAGE_NAMES) EXPECT_EQ(table->count(name), 0u) << name;
    }
}

TEST(LocaleFilesTest, NoFileHoldsGoAndEveryFileStartsWithItsComment) {
    for (const char* code : Localer::arrLocales) {
        const auto path = std::filesystem::path(TAPDOWN_SOURCE_DIR) / "locale" / code / "LocalizedStrings.txt";
        auto text = platform::files::readText(path);
        if (!text) continue; // reported by the tests above
        if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
        EXPECT_TRUE(text->starts_with(std::string("# Locale file for ") + code)) << code;
        EXPECT_EQ(LocaleManager::parse(*text, true).count(TextKeys::GO), 0u) << code;
    }
}

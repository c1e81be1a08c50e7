/*
 * Checks the locale files in the source tree: their keys, plural forms, placeholders and a number
 * of exact texts. The first group reads each file straight through the app's parser and sees the
 * texts as written. The ShippedLocaleTest group loads them through Localer and sees what the
 * screen would show, with numbers filled in and Hebrew reversed. Adding a language or a counted
 * key means meeting the tables and rules here as well, because several loops run over all of
 * Localer::arrLocales and the key lists of TextKeys.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <tuple>

#include "AppContext.h"
#include "Localization/LocaleManager.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "platform/Files.h"
#include "support/TestPlatform.h"

namespace {
// The committed locale files, read with the app's own parser.
std::optional<LocaleManager::Table> readLocale(const std::string& code) {
    const auto path = std::filesystem::path(TAPDOWN_SOURCE_DIR) / "locale" / code / "LocalizedStrings.txt";
    const auto text = platform::files::readText(path);
    // No value means the file could not be read, which the tests tell apart from a file with no
    // entries.
    if (!text) return std::nullopt;
    return LocaleManager::parse(*text, true);
}
} // namespace

TEST(LocaleFilesTest, EnglishHoldsEveryKeyTheAppUsesAndEveryLanguageName) {
    const auto en = readLocale("en_US");
    ASSERT_TRUE(en) << "locale/en_US/LocalizedStrings.txt is missing";
    // The three lists are joined because English has to hold them all; the other languages leave
    // some of these names out.
    auto required = std::vector<const char*>(TextKeys::ALL.begin(), TextKeys::ALL.end());
    required.insert(required.end(), TextKeys::TRAINER_NAMES.begin(), TextKeys::TRAINER_NAMES.end());
    required.insert(required.end(), TextKeys::LANGUAGE_NAMES.begin(), TextKeys::LANGUAGE_NAMES.end());
    for (const char* key : required) {
        auto it = en->find(key);
        // Fatal, because the next line reads through the iterator and the end must not be read.
        ASSERT_NE(it, en->end()) << key;
        EXPECT_FALSE(it->second.empty()) << key;
    }
}

TEST(LocaleFilesTest, EveryOtherLocaleHoldsTheSharedKeysOnly) {
    for (const char* code : Localer::arrLocales) {
        const std::string locale = code;
        // English has its own, stricter test above.
        if (locale == "en_US") continue;
        SCOPED_TRACE(locale);
        const auto table = readLocale(locale);
        ASSERT_TRUE(table) << "locale/" << locale << "/LocalizedStrings.txt is missing";
        for (const char* key : TextKeys::ALL) {
            auto it = table->find(key);
            ASSERT_NE(it, table->end()) << key;
            EXPECT_FALSE(it->second.empty()) << key;
        }
        // Trainer names are written again in Hebrew alone. Elsewhere a copy is an error, so count
        // must be 1 for he_IL and 0 for the rest.
        for (const char* name : TextKeys::TRAINER_NAMES)
            EXPECT_EQ(table->count(name), locale == "he_IL" ? 1u : 0u) << name;
        // Language names belong in the English file only, so a translated one is reported too.
        for (const char* name : TextKeys::LANGUAGE_NAMES)
            EXPECT_EQ(table->count(name), 0u) << name;
    }
}

TEST(LocaleFilesTest, NoFileHoldsGoAndEveryFileStartsWithItsComment) {
    for (const char* code : Localer::arrLocales) {
        const auto path = std::filesystem::path(TAPDOWN_SOURCE_DIR) / "locale" / code / "LocalizedStrings.txt";
        auto text = platform::files::readText(path);
        if (!text) continue; // reported by the tests above
        // Some editors put a byte-order mark of three bytes in front; it has to go before the
        // first line can be compared.
        if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
        EXPECT_TRUE(text->starts_with(std::string("# Locale file for ") + code)) << code;
        EXPECT_EQ(LocaleManager::parse(*text, true).count(TextKeys::GO), 0u) << code;
    }
}

namespace {
// Gives each placeholder once, braces included: "{0} of {1}, {0}" yields {0} and {1}. How often
// one appears and in what order is not compared, so a translation may move or repeat it. An
// opening brace that is never closed is left out.
std::set<std::string> placeholdersOf(const std::string& text) {
    std::set<std::string> found;
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const size_t end = text.find('}', at);
        if (end != std::string::npos) found.insert(text.substr(at, end - at + 1));
    }
    return found;
}
// The whole numbers up to 200 that fall into each plural category of a locale's language.
std::map<std::string, std::vector<long long>> numbersByCategory(const std::string& locale) {
    // The lists are ascending, so back() is the largest number of a category. A category that no
    // number up to 200 falls into has no entry at all.
    std::map<std::string, std::vector<long long>> numbers;
    for (long long n = 0; n <= 200; ++n)
        numbers[std::string(LocaleManager::pluralCategory(locale, n))].push_back(n);
    return numbers;
}
} // namespace

TEST(LocaleFilesTest, PluralCategoriesFollowEachLanguagesRules) {
    // Picked to tell the rules apart. In Russian 1 and 21 are "one" but 11 is "many"; in Polish 21
    // is "many" and 22 "few"; in Czech 22 is already "other". The order matches the columns of
    // Row.
    const long long numbers[] = {1, 2, 5, 11, 14, 21, 22};
    using Row = std::array<const char*, 7>;
    const Row oneOther = {"one", "other", "other", "other", "other", "other", "other"};
    const Row otherOnly = {"other", "other", "other", "other", "other", "other", "other"};
    const std::pair<const char*, Row> cases[] = {
        {"en_US", oneOther},
        {"he_IL", {"one", "two", "other", "other", "other", "other", "other"}},
        {"it_IT", oneOther},
        {"zh_CN", otherOnly},
        {"zh_TW", otherOnly},
        {"es_ES", oneOther},
        {"fr_FR", oneOther},
        {"ru_RU", {"one", "few", "many", "many", "many", "one", "few"}},
        {"de_DE", oneOther},
        {"pt_BR", oneOther},
        {"ja_JP", otherOnly},
        {"tr_TR", oneOther},
        {"cs_CZ", {"one", "few", "other", "other", "other", "other", "other"}},
        {"pl_PL", {"one", "few", "many", "many", "many", "many", "few"}},
    };
    for (const auto& [locale, row] : cases)
        for (size_t i = 0; i < row.size(); ++i)
            EXPECT_EQ(LocaleManager::pluralCategory(locale, numbers[i]), row[i]) << locale << " " << numbers[i];

    // Zero is singular in French and Portuguese but not in English. Russian looks at the last two
    // digits: 101 is "one", 111 is "many". A full million is "many" in Spanish and French, while
    // 1000001 is "other" in Italian. The sign is ignored, so -21 goes like 21. The language alone,
    // as in "de", is enough, and an unknown one gives "other".
    const std::tuple<const char*, long long, const char*> edges[] = {
        {"fr_FR", 0, "one"},        {"pt_BR", 0, "one"},        {"en_US", 0, "other"},
        {"pl_PL", 0, "many"},       {"ru_RU", 0, "many"},       {"cs_CZ", 0, "other"},
        {"ru_RU", 101, "one"},      {"ru_RU", 111, "many"},     {"ru_RU", 112, "many"},
        {"ru_RU", 1004, "few"},     {"pl_PL", 104, "few"},      {"pl_PL", 112, "many"},
        {"es_ES", 1000000, "many"}, {"fr_FR", 2000000, "many"}, {"it_IT", 1000001, "other"},
        {"en_US", -1, "one"},       {"ru_RU", -21, "one"},      {"xx_XX", 1, "other"},
        {"de", 1, "one"},           {"", 1, "other"},
    };
    for (const auto& [locale, n, category] : edges)
        EXPECT_EQ(LocaleManager::pluralCategory(locale, n), category) << locale << " " << n;
}

TEST(LocaleFilesTest, CountedKeysHaveAFormForEveryCategoryTheirLanguageUses) {
    for (const char* code : Localer::arrLocales) {
        SCOPED_TRACE(code);
        const auto table = readLocale(code);
        ASSERT_TRUE(table);
        // These categories have to be covered by a counted key; the set below holds those it is
        // permitted to have.
        const auto numbers = numbersByCategory(code);
        std::set<std::string> allowed;
        for (const auto& [category, list] : numbers)
            allowed.insert(category);
        // Spanish and French reach "many" only at a million, beyond the 200 tried. A form for it
        // is therefore allowed but not demanded.
        allowed.insert(std::string(LocaleManager::pluralCategory(code, 1000000)));
        for (size_t k = 0; k < TextKeys::COUNTED.size(); ++k) {
            const std::string key = TextKeys::COUNTED[k];
            const std::string prefix = key + ".";
            std::map<std::string, std::string> forms;
            // The table is sorted, so all forms of a key stand together from the first entry not
            // below the prefix. The dot keeps out longer keys that merely begin the same way, and
            // substr leaves the bare category.
            for (auto it = table->lower_bound(prefix); it != table->end() && it->first.starts_with(prefix); ++it)
                forms[it->first.substr(prefix.size())] = it->second;
            for (const auto& [category, text] : forms) {
                EXPECT_TRUE(allowed.count(category)) << key << "." << category << " is no category of this language";
                EXPECT_FALSE(text.empty()) << key << "." << category;
                // A form may spell the number out only where it stands for one small number.
                if (!placeholdersOf(text).count("{0}") && numbers.count(category)) {
                    // The largest number decides. Hebrew may write out "one" and "two", which hold
                    // just 1 and 2. The Russian "one" runs on to 191, so a text without {0} would
                    // be wrong for 21. The count check in the condition comes first because at()
                    // throws for a category outside the 200.
                    EXPECT_LE(numbers.at(category).back(), 2) << key << "." << category << " leaves the count out";
                }
            }
            // Keys at the front of COUNTED need their forms in every file. For the others a file
            // may have none and use the plain text, but once it has one form it must have them
            // all, or some counts would fall through.
            if (k < TextKeys::COUNTED_IN_EVERY_FILE || !forms.empty()) {
                for (const auto& [category, list] : numbers)
                    EXPECT_TRUE(forms.count(category)) << key << "." << category << " is missing";
            }
        }
    }
}

TEST(LocaleFilesTest, EveryPlaceholderStaysInEveryTranslation) {
    const auto en = readLocale("en_US");
    ASSERT_TRUE(en);
    // A label read with a number may place it itself ("第{0}天").
    const std::set<std::string> withNumber(TextKeys::NUMBERED.begin(), TextKeys::NUMBERED.end());
    for (const char* code : Localer::arrLocales) {
        const auto table = readLocale(code);
        ASSERT_TRUE(table) << code;
        for (const char* key : TextKeys::ALL) {
            auto it = table->find(key);
            if (it == table->end()) continue; // reported above
            // English is the measure, and it goes through the loop as well.
            auto expected = placeholdersOf(en->at(key));
            auto found = placeholdersOf(it->second);
            // Dropped from the translation's side alone, so the English text of such a label must
            // itself have no {0}, or every language would fail here.
            if (withNumber.count(key)) found.erase("{0}");
            EXPECT_EQ(found, expected) << code << " " << key;
        }
    }
}

namespace {
// The committed files as the app reads them.
struct ShippedLocaleTest : ::testing::Test {
    // The source folder serves as the package, so Init finds the locale folder of the repository.
    TestPlatform test{{}, TAPDOWN_SOURCE_DIR};
    AppContext context{test.platform()};
    void SetUp() override {
        bool done = false;
        Localer::Init([&] { done = true; });
        // One step of half a second has to be enough for loading; nothing here waits longer.
        test.advance(0.5);
        ASSERT_TRUE(done);
    }
};
} // namespace

// Goes through counted texts and numbered labels in every language listed. Counts pick a plural
// form, so Hebrew has words of its own for one and two days, while a numbered label takes one text
// whatever the number.
TEST_F(ShippedLocaleTest, CountsAndDayNumbersReadRightInEveryLanguage) {
    struct Case {
        const char* locale;
        std::array<const char*, 7> days;  // 1, 2, 5, 11, 14, 21, 22 days
        std::array<const char*, 3> every; // a reminder every 2, 5, 14 days
        const char* day3;                 // the plan's third day
        std::array<const char*, 2> reps;  // 1 and 12 repetitions
    };
    const Case cases[] = {
        {"en_US",
         {"1 Day", "2 Days", "5 Days", "11 Days", "14 Days", "21 Days", "22 Days"},
         {"Every 2 days", "Every 5 days", "Every 14 days"},
         "Day 3",
         {"1 Rep", "12 Reps"}},
        {"he_IL",
         {"יום אחד", "יומיים", "5 ימים", "11 ימים", "14 ימים", "21 ימים", "22 ימים"},
         {"כל יומיים", "כל 5 ימים", "כל 14 ימים"},
         "יום 3",
         {"חזרה אחת", "12 חזרות"}},
        {"it_IT",
         {"1 giorno", "2 giorni", "5 giorni", "11 giorni", "14 giorni", "21 giorni", "22 giorni"},
         {"Ogni 2 giorni", "Ogni 5 giorni", "Ogni 14 giorni"},
         "Giorno 3",
         {"1 Rip.", "12 Rip."}},
        {"zh_CN",
         {"1 天", "2 天", "5 天", "11 天", "14 天", "21 天", "22 天"},
         {"每 2 天", "每 5 天", "每 14 天"},
         "第3天",
         {"1 次", "12 次"}},
        {"zh_TW",
         {"1 天", "2 天", "5 天", "11 天", "14 天", "21 天", "22 天"},
         {"每 2 天", "每 5 天", "每 14 天"},
         "第3天",
         {"1 下", "12 下"}},
        {"es_ES",
         {"1 día", "2 días", "5 días", "11 días", "14 días", "21 días", "22 días"},
         {"Cada 2 días", "Cada 5 días", "Cada 14 días"},
         "Día 3",
         {"1 Rep.", "12 Rep."}},
        {"fr_FR",
         {"1 jour", "2 jours", "5 jours", "11 jours", "14 jours", "21 jours", "22 jours"},
         {"Tous les 2 jours", "Tous les 5 jours", "Tous les 14 jours"},
         "Jour 3",
         {"1 Rép.", "12 Rép."}},
        {"ru_RU",
         {"1 день", "2 дня", "5 дней", "11 дней", "14 дней", "21 день", "22 дня"},
         {"Каждые 2 дня", "Каждые 5 дней", "Каждые 14 дней"},
         "День 3",
         {"1 повт.", "12 повт."}},
        {"de_DE",
         {"1 Tag", "2 Tage", "5 Tage", "11 Tage", "14 Tage", "21 Tage", "22 Tage"},
         {"Alle 2 Tage", "Alle 5 Tage", "Alle 14 Tage"},
         "Tag 3",
         {"1 Wdh.", "12 Wdh."}},
        {"pt_BR",
         {"1 dia", "2 dias", "5 dias", "11 dias", "14 dias", "21 dias", "22 dias"},
         {"A cada 2 dias", "A cada 5 dias", "A cada 14 dias"},
         "Dia 3",
         {"1 Rep.", "12 Rep."}},
        {"ja_JP",
         {"1日", "2日", "5日", "11日", "14日", "21日", "22日"},
         {"2日ごと", "5日ごと", "14日ごと"},
         "3日目",
         {"1回", "12回"}},
        {"tr_TR",
         {"1 gün", "2 gün", "5 gün", "11 gün", "14 gün", "21 gün", "22 gün"},
         {"2 günde bir", "5 günde bir", "14 günde bir"},
         "3. Gün",
         {"1 tekrar", "12 tekrar"}},
        {"cs_CZ",
         {"1 den", "2 dny", "5 dní", "11 dní", "14 dní", "21 dní", "22 dní"},
         {"Každé 2 dny", "Každých 5 dní", "Každých 14 dní"},
         "Den 3",
         {"1 opak.", "12 opak."}},
        {"pl_PL",
         {"1 dzień", "2 dni", "5 dni", "11 dni", "14 dni", "21 dni", "22 dni"},
         {"Co 2 dni", "Co 5 dni", "Co 14 dni"},
         "Dzień 3",
         {"1 powt.", "12 powt."}},
    };
    // Must keep the order of Case::days, since both are read with the same index; the same holds
    // for everyCounts and Case::every.
    const long long dayCounts[] = {1, 2, 5, 11, 14, 21, 22};
    const long long everyCounts[] = {2, 5, 14};
    auto& loc = Localer::getInstance();
    for (const auto& c : cases) {
        // Set before shown is called, because that asks Localer for the current locale.
        loc.setLocale(c.locale);
        // Written in reading order; Hebrew is shown reversed with its numbers kept whole.
        auto shown = [&](const char* text) { return loc.getLocale() == "he_IL" ? Localer::reverseText(text) : text; };
        for (size_t i = 0; i < c.days.size(); ++i)
            EXPECT_EQ(loc.getCountStr(TextKeys::DAYS, dayCounts[i]), shown(c.days[i])) << c.locale;
        for (size_t i = 0; i < c.every.size(); ++i)
            EXPECT_EQ(loc.getCountStr(TextKeys::EVERY_X_DAYS, everyCounts[i]), shown(c.every[i])) << c.locale;
        // Most languages put the number after the word, as in "Day 3". Chinese and Japanese place
        // it within the label, as in 第3天 and 3日目, and Turkish writes 3. Gün.
        EXPECT_EQ(loc.getNumberedStr(TextKeys::DAY, 3), shown(c.day3)) << c.locale;
        EXPECT_EQ(loc.getCountStr(TextKeys::REPS, 1), shown(c.reps[0])) << c.locale;
        EXPECT_EQ(loc.getCountStr(TextKeys::REPS, 12), shown(c.reps[1])) << c.locale;
    }
}

TEST_F(ShippedLocaleTest, ACountOfOneReadsInTheSingularWhereTheLanguageHasOne) {
    const std::tuple<const char*, const char*, long long, std::string> cases[] = {
        {"en_US", "YOU_DID_X_PUSHUPS", 1, "You did 1 pushup! Great!\nYour workouts are now ready!"},
        {"en_US", "YOU_DID_X_PUSHUPS", 21, "You did 21 pushups! Great!\nYour workouts are now ready!"},
        {"en_US", "SHARE_WORKOUT_MSG", 1, "I just performed 1 push up using Tapdown!"},
        {"de_DE", "SHARE_WORKOUT_MSG", 1, "Ich habe gerade 1 Liegestütz mit Tapdown gemacht!"},
        {"de_DE", "SHARE_WORKOUT_MSG", 30, "Ich habe gerade 30 Liegestütze mit Tapdown gemacht!"},
        {"fr_FR", "SHARE_WORKOUT_MSG", 1, "Je viens de faire 1 pompe avec Tapdown\u202f!"},
        {"pt_BR", "YOU_DID_X_PUSHUPS", 1, "Você fez 1 flexão! Ótimo!\nSeus treinos já estão prontos!"},
        // Languages that word it around the number keep one text for every count.
        {"ru_RU", "YOU_DID_X_PUSHUPS", 1, "Отжиманий: 1! Отлично!\nТвои тренировки готовы!"},
        {"ja_JP", "SHARE_WORKOUT_MSG", 1, "Tapdownで腕立て伏せを1回やりました！"},
        {"he_IL", "SHARE_WORKOUT_MSG", 1, Localer::reverseText("ביצעתי עכשיו שכיבת סמיכה אחת עם טאפדאון!")},
        // A reminder every day reads as the everyday text.
        {"cs_CZ", "EVERY_X_DAYS", 1, "Každý den"},
        {"pl_PL", "EVERY_X_DAYS", 1, "Codziennie"},
    };
    for (const auto& [locale, key, count, shown] : cases) {
        // Set for each row, as neighbouring rows may differ in language and the setting stays
        // until changed.
        Localer::getInstance().setLocale(locale);
        EXPECT_EQ(Localer::getInstance().getCountStr(key, count), shown) << locale << " " << key << " " << count;
    }
}

TEST_F(ShippedLocaleTest, TheReviewedTextsAreShipped) {
    // Compared with the parsed file and not with Localer's output. Hebrew is therefore in reading
    // order here, and a counted text still shows {0}. A changed translation has to be changed in
    // this table too.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"it_IT", "SELFIE", "Selfie"},
        {"fr_FR", "SELFIE", "Selfie"},
        {"de_DE", "SELFIE", "Selfie"},
        {"es_ES", "SELFIE", "Selfi"},
        {"pt_BR", "SELFIE", "Selfie"},
        {"pl_PL", "SELFIE", "Selfie"},
        {"cs_CZ", "SELFIE", "Selfie"},
        {"it_IT", "FREESTYLE", "Modalità libera"},
        {"fr_FR", "FREESTYLE", "Mode libre"},
        {"pt_BR", "FREESTYLE", "Treino livre"},
        {"es_ES", "FREESTYLE", "Entreno libre"},
        {"it_IT", "FREESTYLE_HELP",
         "In “Modalità libera” fai tutte le flessioni che vuoi.\nL’allenatore terrà il tuo ritmo!"},
        {"fr_FR", "FREESTYLE_HELP",
         "En «\u00a0Mode libre\u00a0», tu fais autant de pompes que tu veux.\nLe coach suivra ton rythme\u202f!"},
        {"pt_BR", "FREESTYLE_HELP",
         "No “Treino livre” você faz quantas flexões quiser.\nO treinador vai acompanhar seu ritmo!"},
        {"cs_CZ", "PLACE_PHONE", "Polož telefon na šířku na knihu."},
        {"ja_JP", "GOOD_SUMMARY", "いい調子です！"},
        {"ja_JP", "WORKOUTS", "トレーニング回数"},
        {"ja_JP", "RATE_APP_MSG", "うれしいです！\nよかったらアプリを評価して応援してください！"},
        {"tr_TR", "GOOD_SUMMARY", "Tebrikler!"},
        {"tr_TR", "BAD_SUMMARY", "2 haftada 2’den az antrenman. Haftada en az bir kez antrenman yap!"},
        {"de_DE", "YOU_DID_X_PUSHUPS",
         "Du hast {0} Liegestütze geschafft! Super!\nDein Trainingsplan ist jetzt fertig!"},
        {"fr_FR", "DO_3_PUSHUPS", "Fais 3 pompes en touchant le coach avec le nez"},
        {"fr_FR", "RATE_APP_MSG", "Génial\u202f!\nPeux-tu nous soutenir en notant l’appli\u202f?"},
        {"es_ES", "TOTAL", "Total"},
        {"fr_FR", "TOTAL", "Total"},
        {"pt_BR", "TOTAL", "Total"},
        {"it_IT", "PAUSE", "Stop"},
        {"it_IT", "DONT_REMIND", "Non ricordarmi"},
        {"pl_PL", "BAD_SUMMARY", "Mniej niż 2 treningi w ciągu 2 tygodni. Ćwicz co najmniej raz w tygodniu!"},
        {"he_IL", "DO_AS_MANY_AS_YOU_CAN", "המשיכו לעשות כמה שיותר, כדי שנבין את הרמה שלכם."},
        {"he_IL", "DONT_REMIND", "ללא תזכורות"},
    };
    for (const auto& [locale, key, text] : cases) {
        const auto table = readLocale(locale);
        ASSERT_TRUE(table) << locale;
        auto it = table->find(key);
        // Fatal, so the first missing key ends the test and the rows after it are not looked at.
        ASSERT_NE(it, table->end()) << locale << " " << key;
        EXPECT_EQ(it->second, text) << locale << " " << key;
    }
}

TEST(LocaleFilesTest, NoFrenchLineBreaksBeforeAMarkOrInsideGuillemets) {
    const auto fr = readLocale("fr_FR");
    ASSERT_TRUE(fr);
    for (const auto& [key, text] : *fr) {
        for (const char* bad : {" !", " ?", " :", " ;", "« ", " »"})
            EXPECT_EQ(text.find(bad), std::string::npos) << key << ": \"" << text << "\" holds \"" << bad << "\"";
    }
}

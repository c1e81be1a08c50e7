#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

TEST(KeyValueStoreTest, ValuesSurviveReopening) {
    TempDir dir;
    {
        KeyValueStore store(dir.path() / "UserPrefs.json");
        EXPECT_FALSE(store.get("RunCount"));
        EXPECT_TRUE(store.set("RunCount", "1"));
        EXPECT_TRUE(store.set("Language", "he_IL"));
        EXPECT_TRUE(store.set("Odd", "line\nbreak \"quoted\" =%,"));
    }
    KeyValueStore again(dir.path() / "UserPrefs.json");
    EXPECT_EQ(again.get("RunCount"), "1");
    EXPECT_EQ(again.get("Language"), "he_IL");
    EXPECT_EQ(again.get("Odd"), "line\nbreak \"quoted\" =%,");
}

TEST(KeyValueStoreTest, WriteInterruptedBeforeRenameLeavesTheOldState) {
    TempDir dir;
    const fs::path file = dir.path() / "UserPrefs.json";
    {
        KeyValueStore store(file);
        store.set("RunCount", "4");
        store.beforeRenameHook = [] { return false; }; // the crash
        EXPECT_FALSE(store.set("RunCount", "5"));
    }
    KeyValueStore after(file);
    EXPECT_EQ(after.get("RunCount"), "4");
}

TEST(KeyValueStoreTest, CorruptFileIsKeptAsideAndStoreStartsEmpty) {
    TempDir dir;
    const fs::path file = dir.path() / "UserPrefs.json";
    std::ofstream(file) << "{\"RunCount\": \"3\", trunc";
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_FALSE(store.get("RunCount"));
    EXPECT_TRUE(log.contains("could not be parsed"));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("UserPrefs.json.damaged-")) {
            ++aside;
            EXPECT_EQ(*files::readText(e.path()), "{\"RunCount\": \"3\", trunc");
        }
    EXPECT_EQ(aside, 1);
    EXPECT_TRUE(store.set("RunCount", "1"));
}

TEST(KeyValueStoreTest, InMemoryStoreWithoutFile) {
    KeyValueStore store{fs::path()};
    EXPECT_TRUE(store.set("a", "b"));
    EXPECT_EQ(store.get("a"), "b");
}

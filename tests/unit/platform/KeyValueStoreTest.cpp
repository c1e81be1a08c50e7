/*
 * Checks that the key-value store keeps its values in a file and that the file holds a complete
 * state at each moment. Most tests write through one store, let it go out of scope and open a
 * second one on the same path, so that the answer comes from disk and not from memory. The hook
 * that runs before the rename serves both to count writes and, by returning false, to act as a
 * crash.
 */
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
        // An absent key gives an empty optional, which differs from a key holding an empty text.
        EXPECT_FALSE(store.get("RunCount"));
        EXPECT_TRUE(store.set("RunCount", "1"));
        EXPECT_TRUE(store.set("Language", "he_IL"));
        // Line breaks, quotes and separators must come back unchanged, so the stored form has to
        // escape them.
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
        // Written before the hook is set, so 4 reaches the file and is the state the failed write
        // must leave behind.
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
    // The capture starts before the store is built, because the file is parsed, and the complaint
    // logged, in the constructor.
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_FALSE(store.get("RunCount"));
    EXPECT_TRUE(log.contains("could not be parsed"));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("UserPrefs.json.damaged-")) {
            ++aside;
            // The copy holds the damaged bytes exactly as they were, so the values can still be
            // recovered by hand.
            EXPECT_EQ(*files::readText(e.path()), "{\"RunCount\": \"3\", trunc");
        }
    EXPECT_EQ(aside, 1);
    EXPECT_TRUE(store.set("RunCount", "1"));
}

TEST(KeyValueStoreTest, InMemoryStoreWithoutFile) {
    // Braces are needed here: with parentheses the line would declare a function instead of a
    // store.
    KeyValueStore store{fs::path()};
    EXPECT_TRUE(store.set("a", "b"));
    EXPECT_EQ(store.get("a"), "b");
}

TEST(KeyValueStoreTest, OnlyChangesAreWrittenOnceEachAndAFailedWriteIsRetried) {
    TempDir dir;
    const fs::path file = dir.path() / "UserPrefs.json";
    int writes = 0;
    bool crash = false;
    {
        KeyValueStore store(file);
        // Runs once per attempted write, failed ones included. The count goes 1 for the defaults,
        // 2 for the changed RunCount, 3 for the failed Language and 4 for its retry.
        store.beforeRenameHook = [&] {
            ++writes;
            return !crash;
        };
        EXPECT_TRUE(store.setMany({{"RunCount", "1"}, {"Language", "en_US"}}));
        EXPECT_EQ(writes, 1) << "defaults go in one write";
        EXPECT_TRUE(store.set("RunCount", "1"));
        EXPECT_TRUE(store.setMany({{"Language", "en_US"}}));
        EXPECT_EQ(writes, 1) << "nothing changed, nothing written";
        EXPECT_TRUE(store.set("RunCount", "2"));
        EXPECT_EQ(writes, 2);

        crash = true;
        EXPECT_FALSE(store.set("Language", "he_IL"));
        crash = false;
        // Comparing only with the value in memory would skip this write and leave the file on
        // en_US for good, so a failed write has to be remembered.
        EXPECT_TRUE(store.set("Language", "he_IL")) << "the value is held already, but the file lags";
        EXPECT_EQ(writes, 4);
    }
    KeyValueStore after(file);
    EXPECT_EQ(after.get("RunCount"), "2");
    EXPECT_EQ(after.get("Language"), "he_IL");
}

// Held writes leave the file as it was (a crash meanwhile keeps the old state) and go out together
// on release; a store that ends held still writes what it was given.
TEST(KeyValueStoreTest, HeldWritesGoOutInOneWriteOnReleaseOrAtTheEnd) {
    TempDir dir;
    const fs::path file = dir.path() / "UserPrefs.json";
    // Declared outside the block because the store writes once more while it is being destroyed,
    // and the hook then still uses this counter.
    int writes = 0;
    {
        KeyValueStore store(file);
        store.beforeRenameHook = [&] {
            ++writes;
            return true;
        };
        ASSERT_TRUE(store.set("RunCount", "1"));
        store.holdWrites();
        EXPECT_TRUE(store.setMany({{"Language", "en_US"}, {"setupDone", "0"}}));
        EXPECT_TRUE(store.set("RunCount", "2"));
        EXPECT_EQ(writes, 1);
        // A second store on the same path shows what is on disk while the first one holds its
        // writes. It has no hook, so it does not affect the count.
        EXPECT_EQ(KeyValueStore(file).get("RunCount"), "1");
        EXPECT_FALSE(KeyValueStore(file).get("Language"));
        EXPECT_TRUE(store.releaseWrites());
        EXPECT_EQ(writes, 2);
        EXPECT_TRUE(store.releaseWrites());
        EXPECT_EQ(writes, 2) << "nothing left to write";
        // Held again and never released: the third write comes from the end of the block.
        store.holdWrites();
        EXPECT_TRUE(store.set("RunCount", "3"));
    }
    EXPECT_EQ(writes, 3);
    KeyValueStore after(file);
    EXPECT_EQ(after.get("RunCount"), "3");
    EXPECT_EQ(after.get("Language"), "en_US");
    EXPECT_EQ(after.get("setupDone"), "0");
}

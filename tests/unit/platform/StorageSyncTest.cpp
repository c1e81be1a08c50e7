/*
 * Checks that storage copies run one at a time and that writes made meanwhile are not forgotten. A
 * fake copier keeps each completion callback until the test calls finish(), so the test decides
 * when a copy ends and whether it succeeded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/StorageSync.h"

namespace {

// A copier that finishes only when the test says so, as IndexedDB answers later.
struct FakeCopier {
    std::vector<std::function<void(bool)>> running;
    int started = 0;
    // The returned function keeps a pointer to this copier, so the copier is declared before the
    // StorageSync that uses it.
    platform::StorageSync::Start start() {
        return [this](std::function<void(bool)> done) {
            ++started;
            running.push_back(std::move(done));
        };
    }
    void finish(bool ok = true) {
        ASSERT_FALSE(running.empty());
        // Taken out of the list before the call, because done may start the next copy at once, and
        // that appends to running.
        auto done = std::move(running.front());
        running.erase(running.begin());
        done(ok);
    }
};

TEST(StorageSyncTest, WritesDuringACopyAskForExactlyOneMoreAfterIt) {
    FakeCopier copier;
    platform::StorageSync sync(copier.start());
    int idles = 0;
    sync.setOnIdle([&] { ++idles; });
    sync.request();
    sync.request();
    sync.request();
    EXPECT_EQ(copier.started, 1); // never two copies at once
    // Of the three requests the first started a copy; the other two share the single one that
    // starts here.
    copier.finish();
    EXPECT_EQ(copier.started, 2); // the later writes are copied too
    EXPECT_FALSE(sync.idle());
    copier.finish();
    EXPECT_EQ(copier.started, 2);
    EXPECT_TRUE(sync.idle());
    EXPECT_EQ(idles, 1);
}

TEST(StorageSyncTest, AFailedCopyIsNotIdleAndTheNextWriteCopiesAgain) {
    FakeCopier copier;
    platform::StorageSync sync(copier.start());
    sync.request();
    copier.finish(false);
    // Not running and yet not idle: the data is still uncopied, and nothing retries until the next
    // request.
    EXPECT_FALSE(sync.idle());
    EXPECT_FALSE(sync.running());
    sync.request();
    EXPECT_EQ(copier.started, 2);
    copier.finish(true);
    EXPECT_TRUE(sync.idle());
}

TEST(StorageSyncTest, ACopierThatAnswersAtOnceLeavesNothingRunning) {
    int copies = 0;
    platform::StorageSync sync([&](std::function<void(bool)> done) {
        // Here done is called before the start function has returned, so the second request must
        // find the first copy already over.
        ++copies;
        done(true);
    });
    sync.request();
    sync.request();
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(sync.idle());
}

} // namespace

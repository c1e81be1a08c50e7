#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/InstanceChannel.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using platform::InstanceChannel;
using Args = std::vector<std::string>;

fs::path socketIn(const TempDir& dir) {
    return dir.path() / InstanceChannel::FILE_NAME;
}

// The listener's side of one hand-over: what arrived, and whether the second start was told so.
struct HandOver {
    std::vector<Args> received;
    bool ok = false;
    std::string reason;
};
HandOver handOverTo(InstanceChannel& first, const fs::path& storage, const Args& args) {
    HandOver h;
    auto second = std::async(std::launch::async, [&] { return InstanceChannel::handOver(storage, args, h.reason); });
    // The second start waits for the answer, so its request is there to take once it has connected.
    while (h.received.empty() && second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        h.received = first.poll();
    h.ok = second.get();
    return h;
}

TEST(InstanceChannelTest, ASecondStartHandsItsArgumentsToTheFirst) {
    TempDir storage;
    InstanceChannel first(storage.path());
    ASSERT_TRUE(first.listening()) << first.reason();
    for (const Args& args : {Args{"--from-notification", "2 weeks"}, Args{}, Args{"--storage", "", "a\nb"}}) {
        const HandOver h = handOverTo(first, storage.path(), args);
        EXPECT_TRUE(h.ok) << h.reason;
        EXPECT_EQ(h.received, std::vector<Args>{args});
    }
    EXPECT_TRUE(first.poll().empty());
}

TEST(InstanceChannelTest, TheSocketIsTheUsersOnlyAndGoesWithTheRun) {
    TempDir storage;
    ::chmod(storage.path().c_str(), 0755);
    {
        InstanceChannel first(storage.path());
        ASSERT_TRUE(first.listening()) << first.reason();
        struct stat st {};
        ASSERT_EQ(::lstat(socketIn(storage).c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketIn(storage))));
}

TEST(InstanceChannelTest, NobodyListeningIsAFailureWithItsReason) {
    TempDir storage;
    std::string reason;
    EXPECT_FALSE(InstanceChannel::handOver(storage.path(), {"--from-notification", "regular"}, reason));
    EXPECT_FALSE(reason.empty());

    // A socket left by a run that was killed: bound, but nobody listens on it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketIn(storage).c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    reason.clear();
    EXPECT_FALSE(InstanceChannel::handOver(storage.path(), {}, reason));
    EXPECT_NE(reason.find("does not answer"), std::string::npos) << reason;

    // The next run to hold the lock replaces it.
    InstanceChannel next(storage.path());
    ASSERT_TRUE(next.listening()) << next.reason();
    EXPECT_TRUE(handOverTo(next, storage.path(), {"x"}).ok);
}

TEST(InstanceChannelTest, NoLinkIsFollowedAndNoForeignFileRemoved) {
    TempDir storage, elsewhere;
    const fs::path target = elsewhere.path() / "precious";
    std::ofstream(target) << "keep";
    {
        // A link planted under the socket's name: the link goes, what it points at stays.
        fs::create_symlink(target, socketIn(storage));
        InstanceChannel first(storage.path());
        EXPECT_TRUE(first.listening()) << first.reason();
        EXPECT_TRUE(fs::is_socket(fs::symlink_status(socketIn(storage))));
    }
    EXPECT_TRUE(fs::is_regular_file(target));
    {
        // A file of that name is nobody's socket: left alone, and nothing listens.
        std::ofstream(socketIn(storage)) << "mine";
        InstanceChannel first(storage.path());
        EXPECT_FALSE(first.listening());
        EXPECT_TRUE(fs::is_regular_file(socketIn(storage)));
        fs::remove(socketIn(storage));
    }
    {
        // A second start does not follow a link to a socket somewhere else.
        InstanceChannel other(elsewhere.path());
        ASSERT_TRUE(other.listening());
        fs::create_symlink(elsewhere.path() / InstanceChannel::FILE_NAME, socketIn(storage));
        std::string reason;
        EXPECT_FALSE(InstanceChannel::handOver(storage.path(), {"x"}, reason));
        EXPECT_TRUE(other.poll().empty());
    }
}

} // namespace

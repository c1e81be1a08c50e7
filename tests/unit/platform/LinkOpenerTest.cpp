// The desktop's link opener, run in an XDG environment of the test's own making: a stand-in
// program registered for the link schemes, or none at all, and nothing on PATH.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DesktopDevice.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// The code stays -1 when a signal ended the child, since it then has no exit status.
struct Opened {
    int code = -1;
    std::string err;
};

// A file that does not exist reads as an empty string, so a handler that never ran shows up as a
// mismatch in the test.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write(const fs::path& file, const std::string& text, bool executable = false) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement; a script still open for writing
    // may fail to start with "text file busy".
    std::ofstream(file, std::ios::binary) << text;
    if (executable) fs::permissions(file, fs::perms::owner_all);
}

// A home with its own XDG folders; `handler` (a shell script body) is registered for https: and
// mailto: links when given.
struct Desktop {
    TempDir root;
    fs::path received() const { return root.path() / "received"; }

    // Both paths must match XDG_DATA_HOME and XDG_CONFIG_HOME in open(), or the entry is not
    // found. In an Exec line, %u stands for one link.
    void registerHandler(const std::string& execLine) {
        write(root.path() / "data/applications/standin.desktop",
              "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + execLine +
                  " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;\n");
        write(root.path() / "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=standin.desktop\n"
                                                    "x-scheme-handler/mailto=standin.desktop\n");
    }

    Opened open(const std::string& url) const {
        fs::create_directories(root.path() / "bin");
        const fs::path errFile = root.path() / "stderr";
        std::vector<std::string> env = {
            "HOME=" + (root.path() / "home").string(),
            "XDG_DATA_HOME=" + (root.path() / "data").string(),
            "XDG_DATA_DIRS=" + (root.path() / "nodata").string(),
            "XDG_CONFIG_HOME=" + (root.path() / "config").string(),
            "XDG_CONFIG_DIRS=" + (root.path() / "noconfig").string(),
            "PATH=" + (root.path() / "bin").string(),
        };
        // The pointers reach into the strings of env, so env must not change between here and
        // execve, which also needs the closing null pointer.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // Copies, because execve takes pointers to non-const characters; they are made before the
        // fork to leave the child little to do.
        std::string program = TAPDOWN_OPEN_LINK, link = url;
        char* argv[] = {program.data(), link.data(), nullptr};
        const pid_t pid = ::fork();
        if (pid == 0) {
            // O_TRUNC drops what an earlier open() on the same Desktop left, so each result holds
            // only its own messages. If execve returns, _exit(127) ends the child without running
            // the test program's exit handlers.
            const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(errFile)};
    }
};

TEST(LinkOpenerTest, TheRegisteredProgramGetsTheLinkWhole) {
    for (const std::string url : {"https://twitter.com/intent/tweet?text=I%20did%2048%20push%20ups",
                                  "mailto:?subject=Tapdown&body=I%20did%2048%0Apush%20ups"}) {
        SCOPED_TRACE(url);
        Desktop desktop;
        const fs::path handler = desktop.root.path() / "handler";
        // The script adds no line break, so the file can be compared with the link byte for byte:
        // a %20 decoded to a space on the way would differ.
        write(handler, "#!/bin/sh\nprintf '%s' \"$1\" > '" + desktop.received().string() + "'\n", true);
        desktop.registerHandler(handler.string());
        const Opened o = desktop.open(url);
        EXPECT_EQ(o.code, 0) << o.err;
        // Read as soon as open() returns, which works only if the opener waits for the handler to
        // finish.
        EXPECT_EQ(slurp(desktop.received()), url);
    }
}

TEST(LinkOpenerTest, AProgramThatFailsOrCannotStartIsAFailure) {
    struct Case {
        const char* name;
        std::string script;
    };
    // Both scripts are executable and registered. The first starts and ends with 3, which must
    // come back as 1; the second cannot start at all.
    const std::vector<Case> cases = {
        {"exits with an error", "#!/bin/sh\nexit 3\n"},
        {"has no interpreter", "#!/nonexistent/interpreter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop;
        const fs::path handler = desktop.root.path() / "handler";
        write(handler, c.script, true);
        desktop.registerHandler(handler.string());
        for (const char* url : {"https://example.org/", "mailto:?subject=x"}) {
            const Opened o = desktop.open(url);
            EXPECT_EQ(o.code, 1) << url;
            // The message has to name the program as its desktop entry does.
            EXPECT_NE(o.err.find("Stand-in"), std::string::npos) << o.err;
        }
    }
}

TEST(LinkOpenerTest, NoProgramForTheSchemeIsAFailure) {
    Desktop desktop; // nothing registered, nothing on PATH
    for (const char* url : {"https://example.org/", "mailto:?subject=x"}) {
        const Opened o = desktop.open(url);
        EXPECT_EQ(o.code, 1) << url;
        EXPECT_NE(o.err.find("no program"), std::string::npos) << o.err;
    }
    // Text without a scheme fails with the same code as a link nobody handles.
    EXPECT_EQ(desktop.open("not a link").code, 1);
}

TEST(LinkOpenerTest, AHeadlessRunsDeviceOnlyRecordsItsLinks) {
    platform::LogCapture log;
    platform::DesktopDevice headless(true);
    // A headless device reports success, and the log is where the link can be seen.
    EXPECT_TRUE(headless.openLink("https://play.test/review"));
    EXPECT_TRUE(log.contains("link recorded: https://play.test/review"));
    EXPECT_FALSE(log.contains("could not open"));
}

} // namespace

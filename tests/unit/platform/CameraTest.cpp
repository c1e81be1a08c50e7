/*
 * Drives camera frames from their producers to the consumer: through the one-slot buffer, from a
 * synthetic camera, a GStreamer pipeline and a folder of pictures. The camera tests keep one order
 * of calls: open with a wanted mode, switch on with setRunning(true), then takeFrame, which gives
 * null when nothing is waiting. Where a VirtualClock is used, time moves only when the test
 * advances it, so frame numbers and counts can be compared exactly. The buffer's thread test and
 * the pipeline test run in real time and therefore check order and bounds instead.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <fstream>
#include <vector>

#include "platform/CameraClip.h"
#include "platform/CameraFrameBuffer.h"
#include "platform/CameraGStreamer.h"
#include "platform/CameraSynthetic.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/RuntimeOptions.h"
#include "platform/TaskQueue.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Only the number is set; the buffer tests tell frames apart by it and look at nothing else.
std::shared_ptr<const CameraFrame> numbered(uint64_t n) {
    auto f = std::make_shared<CameraFrame>();
    f->number = n;
    return f;
}

// Rows are stepped by the pitch, not by width * 4, so padded rows read correctly. Alpha is
// dropped: the bytes 255, 0, 0, 255 give 0xFF0000. Nothing checks the range, so x and y must lie
// inside a frame that has pixels.
uint32_t rgbAt(const CameraFrame& f, int x, int y) {
    const uint8_t* p = f.rgba.data() + size_t(y) * size_t(f.pitch) + size_t(x) * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

} // namespace

TEST(CameraFrameBufferTest, KeepsOnlyTheNewestFrameUntilTaken) {
    struct Case {
        const char* name;
        std::vector<int> script;     // n > 0: put frame n; 0: take
        std::vector<uint64_t> taken; // 0: nothing was waiting
        uint64_t dropped;
    };
    // In "newest wins" frames 1 and 2 are each replaced before anyone takes them, which makes two
    // drops, and the take gives 3. Taking from an empty buffer is not a drop.
    const Case cases[] = {
        {"one each", {1, 0, 2, 0}, {1, 2}, 0},
        {"newest wins", {1, 2, 3, 0}, {3}, 2},
        {"empty after take", {1, 0, 0}, {1, 0}, 0},
        {"nothing put", {0}, {0}, 0},
    };
    for (const auto& c : cases) {
        CameraFrameBuffer buffer;
        std::vector<uint64_t> taken;
        for (int step : c.script) {
            if (step > 0)
                buffer.put(numbered(uint64_t(step)));
            else {
                auto f = buffer.take();
                // 0 can stand for "nothing" because the scripts number their frames from 1.
                taken.push_back(f ? f->number : 0);
            }
        }
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(buffer.dropped(), c.dropped) << c.name;
    }
}

TEST(CameraFrameBufferTest, AProducerThreadHandsOverFramesInOrderAndTheLastOneArrives) {
    CameraFrameBuffer buffer;
    constexpr uint64_t last = 5000;
    std::thread producer([&] {
        for (uint64_t n = 1; n <= last; ++n)
            buffer.put(numbered(n));
    });
    std::vector<uint64_t> seen;
    // This ends because nothing is put after the last frame, so nothing can replace it and it
    // waits until it is taken. Earlier frames may be missing from the list.
    while (seen.empty() || seen.back() != last) {
        if (auto f = buffer.take())
            seen.push_back(f->number);
        else
            buffer.waitForFrame(std::chrono::milliseconds(100));
    }
    // The thread uses the buffer by reference, and the drop count is final only once it has
    // finished, so the join comes before the checks.
    producer.join();
    for (size_t i = 1; i < seen.size(); ++i)
        ASSERT_LT(seen[i - 1], seen[i]) << "frames go back in time";
    EXPECT_EQ(seen.back(), last);
    // If 4200 of the 5000 frames were taken, exactly 800 must have been counted as dropped.
    EXPECT_EQ(buffer.dropped() + seen.size(), last) << "every frame is either taken or replaced";
}

TEST(CameraSyntheticTest, DeliversNumberedFramesAtTheAskedRateOnlyWhileRunning) {
    VirtualClock clock;
    CameraSynthetic cam(clock);
    ASSERT_TRUE(cam.open({2560, 1440, 10}));
    EXPECT_EQ(cam.takeFrame(), nullptr) << "not running yet";
    cam.setRunning(true);
    std::vector<uint64_t> numbers;
    // A frame is due every 0.1 s, which is every sixth step, the first one at once. The last poll
    // is at 59/60 s, just before an eleventh frame would be due.
    for (int i = 0; i < 60; ++i) { // one second at 60 frames a second
        if (auto f = cam.takeFrame()) numbers.push_back(f->number);
        clock.advanceBy(1.0 / 60);
    }
    EXPECT_EQ(numbers, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    cam.setRunning(false);
    // A whole second passes so that frames would be due; the null below then comes from the
    // switch-off and not from the timing.
    clock.advanceBy(1);
    EXPECT_EQ(cam.takeFrame(), nullptr);
}

TEST(CameraSyntheticTest, FramesShowTheirSideAndBrokenOnesCannotBeDrawn) {
    VirtualClock clock;
    CameraSynthetic cam(clock, {320, 180, true});
    ASSERT_TRUE(cam.open({640, 360, 10}));
    cam.setRunning(true);
    auto f = cam.takeFrame();
    ASSERT_TRUE(f && f->drawable());
    EXPECT_EQ(f->width, 320) << "the camera's own mode, not the asked one";
    EXPECT_EQ(rgbAt(*f, 2, 90), 0xFF0000u) << "the left edge is red";
    EXPECT_NE(rgbAt(*f, 317, 90), 0xFF0000u);
    cam.setBroken(true);
    // One frame interval at 10 a second, so that a new frame is due after the change.
    clock.advanceBy(0.1);
    auto broken = cam.takeFrame();
    ASSERT_TRUE(broken);
    // A broken frame is still delivered and is not null, so a consumer has to ask drawable() as
    // well as test the pointer.
    EXPECT_FALSE(broken->drawable());

    // With false as the third value open() fails, and switching on afterwards still yields no
    // frames.
    CameraSynthetic refusing(clock, {320, 180, false});
    EXPECT_FALSE(refusing.open({640, 360, 10}));
    refusing.setRunning(true);
    EXPECT_EQ(refusing.takeFrame(), nullptr);
}

TEST(CameraGStreamerTest, TakesTheNearestOfferedModeAndNeverNeedsTheExactOne) {
    struct Case {
        const char* offered;
        CameraRequest request;
        const char* wanted; // a part of the chosen caps; "" for none
    };
    // The request need not be on offer. 1280x720 is nearer to 2560x1440 than 640x480 is; ranges
    // that contain the request give it exactly; of 30 and 15 frames a second, 15 is nearer to 10.
    // An offer without video gives an empty string.
    const Case cases[] = {
        {"video/x-raw, format=YUY2, width=640, height=480, framerate=30/1; "
         "video/x-raw, format=YUY2, width=1280, height=720, framerate=10/1",
         {2560, 1440, 10},
         "width=(int)1280, height=(int)720"},
        {"video/x-raw, format=YUY2, width=1920, height=1080, framerate=5/1",
         {2560, 1440, 10},
         "width=(int)1920, height=(int)1080"},
        {"video/x-raw, width=[ 1, 4096 ], height=[ 1, 4096 ], framerate=[ 0/1, 60/1 ]",
         {2560, 1440, 10},
         "width=(int)2560, height=(int)1440, framerate=(fraction)10/1"},
        {"video/x-raw, format=YUY2, width=640, height=360, framerate={ 30/1, 15/1 }",
         {1920, 1080, 10},
         "framerate=(fraction)15/1"},
        {"audio/x-raw, rate=44100", {1920, 1080, 10}, ""},
    };
    for (const auto& c : cases) {
        const std::string chosen = CameraGStreamer::chooseMode(c.offered, c.request);
        // An empty text is found in every string, so the "none" case needs its own exact
        // comparison.
        if (*c.wanted == 0)
            EXPECT_EQ(chosen, "") << c.offered;
        else
            EXPECT_NE(chosen.find(c.wanted), std::string::npos) << c.offered << " gave " << chosen;
    }
}

// The real pipeline with GStreamer's test source; no camera needed.
TEST(CameraGStreamerTest, TheTestSourceDeliversRgbaFramesOfTheNearestMode) {
    CameraGStreamer cam(CameraGStreamer::Source::Test);
    ASSERT_TRUE(cam.open({320, 180, 10}));
    cam.setRunning(true);
    ASSERT_TRUE(cam.isRunning());
    std::shared_ptr<const CameraFrame> frame;
    // The pipeline runs in real time, so the bound is on the steady clock. Without it a source
    // that never delivers would hang the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!frame && std::chrono::steady_clock::now() < deadline)
        if (cam.waitForFrame(std::chrono::milliseconds(500))) frame = cam.takeFrame();
    ASSERT_TRUE(frame) << "no frame within the bound";
    EXPECT_TRUE(frame->drawable());
    EXPECT_EQ(frame->width, 320);
    EXPECT_EQ(frame->height, 180);
    // Not exactly 1, since earlier frames may have been replaced before this one was taken.
    EXPECT_GE(frame->number, 1u);
    cam.setRunning(false);
    EXPECT_EQ(cam.takeFrame(), nullptr);
}

TEST(CameraOptionsTest, TheCommandLineChoosesTheCamera) {
    struct Case {
        const char* camera; // as parsed: "" is auto
        bool virtualTime;
        const char* kind;
    };
    // Virtual time changes the choice: "test" becomes the synthetic camera instead of GStreamer,
    // and auto becomes no camera at all. "none" and a clip are the same in both.
    const Case cases[] = {
        {"none", false, "none"},     {"none", true, "none"},   {"test", false, "gstreamer"},
        {"test", true, "synthetic"}, {"", false, "gstreamer"}, {"", true, "none"},
        {"clip:/tmp/frames", true, "clip /tmp/frames"}, {"clip:/tmp/frames", false, "clip /tmp/frames"},
    };
    VirtualClock clock;
    TaskQueue tasks(1);
    for (const auto& c : cases) {
        RuntimeOptions options;
        options.camera = c.camera;
        auto cam = Camera::fromOptions(options, clock, tasks, c.virtualTime);
        ASSERT_TRUE(cam);
        // Two kinds are recognised by their type, the others by name(), which for a clip includes
        // its folder. The test never opens the camera, so that folder need not exist.
        const std::string kind = dynamic_cast<CameraGStreamer*>(cam.get())   ? "gstreamer"
                                 : dynamic_cast<CameraSynthetic*>(cam.get()) ? "synthetic"
                                                                             : cam->name();
        EXPECT_EQ(kind, c.kind) << "'" << c.camera << "' virtual " << c.virtualTime;
    }
}

namespace {
// A picture of one colour, written as PNG.
void writeColour(const std::filesystem::path& file, int w, int h, uint32_t rgb) {
    // RGBA32 means the byte order R, G, B, A on any machine, the order in which rgbAt reads a
    // frame.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}
} // namespace

// The pictures play sorted by name, 10 a second from the switch-on, each scaled to the one mode,
// starting over after the last; every frame also goes to the tap.
TEST(CameraClipTest, PlaysThePicturesInNameOrderAtTenASecondLooping) {
    TempDir dir;
    // Written out of order and in different sizes, so that sorting and scaling both show. The
    // upper-case extension counts as a picture and the text file does not, hence three.
    writeColour(dir.path() / "b.png", 100, 50, 0x00FF00);
    writeColour(dir.path() / "a.png", 33, 77, 0xFF0000);
    writeColour(dir.path() / "c.PNG", 640, 480, 0x0000FF);
    std::ofstream(dir.path() / "notes.txt") << "not a picture";
    VirtualClock clock;
    TaskQueue tasks(1);
    CameraClip cam(dir.path(), clock, tasks);
    ASSERT_TRUE(cam.open({2560, 1440, 10}));
    EXPECT_EQ(cam.pictures(), 3u);
    std::vector<uint64_t> tapped;
    cam.setFrameTap([&](const std::shared_ptr<const CameraFrame>& f) { tapped.push_back(f->number); });
    clock.advanceBy(5); // nothing plays before the switch-on
    cam.setRunning(true);
    std::vector<uint32_t> colours;
    for (int i = 0; i < 60; ++i) {
        // The order matters: poll first, then drain the queue, then take, so that a picture due at
        // this step is also seen in this step.
        cam.pollFrames();
        tasks.drain(); // as the headless runtime does every frame
        if (auto f = cam.takeFrame()) {
            EXPECT_EQ(f->width, CameraClip::MODE_WIDTH);
            // The height keeps the shape of the asked mode. The multiplication must come first, as
            // 1440 / 2560 alone is 0 in integers.
            EXPECT_EQ(f->height, CameraClip::MODE_WIDTH * 1440 / 2560);
            colours.push_back(rgbAt(*f, f->width / 2, f->height / 2));
        }
        clock.advanceBy(1.0 / 60);
    }
    // Ten frames over three pictures: the tenth has index 9, and 9 % 3 is 0, so it is red again.
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000,
                                              0x00FF00, 0x0000FF, 0xFF0000}));
    // The numbers count the frames played, not the pictures, so they run on when the clip starts
    // over.
    EXPECT_EQ(tapped, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    cam.setRunning(false);
    EXPECT_EQ(cam.takeFrame(), nullptr);
}

// A frame whose header states 20000x20000 pixels is refused before anything is allocated for it,
// and a frame that became a FIFO is skipped without waiting for a writer: both show black, once a
// round, while the clip plays on.
TEST(CameraClipTest, HugeAndFifoFramesAreRefusedWithoutWaiting) {
    TempDir dir;
    writeColour(dir.path() / "a.png", 64, 48, 0xFF0000);
    writeColour(dir.path() / "b.png", 64, 48, 0x00FF00);
    writeColour(dir.path() / "c.png", 64, 48, 0x0000FF);
    VirtualClock clock;
    TaskQueue tasks(1);
    CameraClip cam(dir.path(), clock, tasks);
    // Opened while all three pictures are still good; they are spoiled only afterwards, so the
    // refusals have to happen during play.
    ASSERT_TRUE(cam.open({640, 480, 10}));
    // The header of b.png now claims 20000 x 20000 (IHDR's width and height, big-endian).
    {
        // Opening for both reading and writing keeps the rest of the file, where writing alone
        // would empty it. The block closes the stream, so the change is in the file before playing
        // starts.
        std::fstream b(dir.path() / "b.png", std::ios::in | std::ios::out | std::ios::binary);
        const char size[] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20};
        // A PNG starts with 8 signature bytes, then the chunk's 4 length and 4 type bytes, so the
        // width begins at 16. 0x4e20 is 20000.
        b.seekp(16);
        b.write(size, sizeof size);
    }
    // mkfifo fails on a name that exists, so the picture has to go first.
    std::filesystem::remove(dir.path() / "c.png");
    ASSERT_EQ(::mkfifo((dir.path() / "c.png").c_str(), 0600), 0);
    LogCapture log;
    cam.setRunning(true);
    std::vector<uint32_t> colours;
    // 36 steps are 0.6 s, which makes six frames or two rounds of the three names. Both bad ones
    // must come up black in each round.
    for (int i = 0; i < 36; ++i) {
        cam.pollFrames();
        tasks.drain();
        if (auto f = cam.takeFrame()) colours.push_back(rgbAt(*f, f->width / 2, f->height / 2));
        clock.advanceBy(1.0 / 60);
    }
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFF0000, 0, 0, 0xFF0000, 0, 0}));
    EXPECT_TRUE(log.contains("states 20000x20000 pixels"));
    EXPECT_TRUE(log.contains("c.png: picture refused: not a regular file"));
}

TEST(CameraClipTest, AFolderWithoutPicturesIsNoCamera) {
    TempDir dir;
    VirtualClock clock;
    TaskQueue tasks(1);
    // An existing but empty folder and one that does not exist must fail in the same way.
    for (const auto& folder : {dir.path(), dir.path() / "missing"}) {
        CameraClip cam(folder, clock, tasks);
        EXPECT_FALSE(cam.open({1280, 720, 10})) << folder;
        EXPECT_FALSE(cam.isOpen());
    }
}

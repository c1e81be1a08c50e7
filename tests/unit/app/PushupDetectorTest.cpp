#include <gtest/gtest.h>

#include "Exercising/PushupDetector.h"
#include "PushupClips.h"
#include "platform/CameraFrameCells.h"

namespace {

struct ClipRun {
    int counted = 0;
    std::vector<double> times;
    bool calibrated = false;
};

// Plays a whole clip through its own detector, so nothing learnt in one run reaches the next. Time
// is the frame index divided by FPS, which makes the run independent of the speed of the machine.
ClipRun runClip(const pushupclips::Clip& clip, int width = 320, int height = 180) {
    PushupDetector detector;
    ClipRun run;
    for (int i = 0, n = pushupclips::frameCount(clip); i < n; ++i) {
        const auto f = pushupclips::frame(clip, i, width, height);
        const double t = double(i) / pushupclips::FPS;
        if (detector.addFrame(platform::measureCells(platform::toGray(*f)), t)) {
            ++run.counted;
            run.times.push_back(t);
        }
    }
    run.calibrated = detector.calibrated();
    return run;
}

class PushupDetectorClips : public ::testing::TestWithParam<pushupclips::Clip> {};

// Every clip counts exactly its push-ups: speeds from 0.7 s to 3 s a repetition, heavy noise, and
// the distractors (light change, hand, leaving) counting none, alone or between push-ups.
TEST_P(PushupDetectorClips, CountsExactlyThePushupsOfTheClip) {
    const auto& clip = GetParam();
    const ClipRun run = runClip(clip);
    EXPECT_EQ(run.counted, clip.pushups) << clip.name;
    // Starts at the second count because a gap needs two times. The 1e-9 absorbs rounding, as the
    // times are quotients of the frame index.
    for (size_t i = 1; i < run.times.size(); ++i)
        EXPECT_GE(run.times[i] - run.times[i - 1], PushupDetector::MIN_REP_SECONDS - 1e-9) << clip.name;
}

INSTANTIATE_TEST_SUITE_P(Synthetic, PushupDetectorClips, ::testing::ValuesIn(pushupclips::standardClips()),
                         [](const auto& info) {
                             // GoogleTest does not accept a dash in a parameter name, so a clip
                             // called a-b is listed as a_b.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

TEST(PushupDetector, FrameSizeDoesNotChangeTheCount) {
    for (auto [w, h] : {std::pair{640, 360}, std::pair{320, 240}}) {
        const auto& clip = pushupclips::clipNamed("steady");
        EXPECT_EQ(runClip(clip, w, h).counted, clip.pushups) << w << "x" << h;
    }
}

TEST(PushupDetector, ThresholdsComeFromTheFirstRepetitions) {
    PushupDetector detector;
    const auto& clip = pushupclips::clipNamed("steady");
    int counted = 0;
    for (int i = 0, n = pushupclips::frameCount(clip); i < n; ++i) {
        const auto f = pushupclips::frame(clip, i, 320, 180);
        if (detector.addFrame(platform::measureCells(platform::toGray(*f)), double(i) / pushupclips::FPS)) ++counted;
        // The count is raised before this check, so the frame that completes calibration is
        // already left out and may carry new thresholds.
        if (counted < PushupDetector::CALIBRATION_REPS) {
            EXPECT_FLOAT_EQ(detector.nearThreshold(), PushupDetector::DEFAULT_NEAR);
            EXPECT_FLOAT_EQ(detector.farThreshold(), PushupDetector::DEFAULT_FAR);
        }
    }
    ASSERT_TRUE(detector.calibrated());
    EXPECT_GT(detector.nearThreshold(), detector.farThreshold() + 0.1f);
}

// Hand-made closeness sequences, one frame each 0.1 s: all cells of a uniform frame at one
// brightness, the reference the first frame.
platform::FrameCells uniform(float mean, float detail) {
    // The two vectors must hold cols * rows entries, here 4 * 3 = 12.
    platform::FrameCells c;
    c.cols = 4;
    c.rows = 3;
    c.mean.assign(12, mean);
    c.detail.assign(12, detail);
    return c;
}

// `dark` of the twelve cells covered, the others as bright as the reference.
platform::FrameCells partlyCovered(int dark) {
    platform::FrameCells c = uniform(200, 10);
    for (int i = 0; i < dark; ++i) {
        c.mean[size_t(i)] = 60;
        c.detail[size_t(i)] = 1;
    }
    return c;
}

TEST(PushupDetector, ThresholdsSitBetweenTheUsersOwnTopAndBottom) {
    // A user whose bottom covers half the camera (0.5) and whose top covers none: the thresholds
    // move to 0.3 and 0.15 of that span, so shallower dips of a third count from then on.
    PushupDetector d;
    double t = 0;
    int counted = 0;
    const auto dips = [&](int dark, int n) {
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < 10; ++i, t += 0.1)
                counted += d.addFrame(partlyCovered(0), t) ? 1 : 0;
            for (int i = 0; i < 5; ++i, t += 0.1)
                counted += d.addFrame(partlyCovered(dark), t) ? 1 : 0;
        }
        for (int i = 0; i < 10; ++i, t += 0.1)
            counted += d.addFrame(partlyCovered(0), t) ? 1 : 0;
    };
    dips(4, 1);
    EXPECT_EQ(counted, 0) << "a third is not near enough before the thresholds are learned";
    dips(6, PushupDetector::CALIBRATION_REPS);
    ASSERT_TRUE(d.calibrated());
    EXPECT_FLOAT_EQ(d.nearThreshold(), 0.3f);
    EXPECT_FLOAT_EQ(d.farThreshold(), 0.15f);
    dips(4, 2);
    EXPECT_EQ(counted, PushupDetector::CALIBRATION_REPS + 2);
}

TEST(PushupDetector, TimingRules) {
    struct Case {
        const char* what;
        int nearFrames; // frames covered between uncovered ones
        int gapFrames;  // uncovered frames between dips
        int dips;
        int expected;
    };
    // A frame lasts 0.1 s. In the third case a dip and its gap take 3 + 1 frames, 0.4 s: the dip
    // after a counted one comes too early for the 0.6 s limit, the one at 0.8 s counts, so six
    // dips give three.
    const Case cases[] = {
        {"a steady dip of 0.5 s each 1.5 s counts every time", 5, 10, 4, 4},
        {"a dip of one frame is too short for a push-up", 1, 10, 4, 0},
        {"dips 0.4 s apart count at most every 0.6 s", 3, 1, 6, 3},
        {"covered for five seconds is no push-up", 50, 10, 1, 0},
    };
    for (const auto& c : cases) {
        PushupDetector d;
        double t = 0;
        int counted = 0;
        auto feed = [&](float mean, float detail) {
            counted += d.addFrame(uniform(mean, detail), t) ? 1 : 0;
            t += 0.1;
        };
        // Begins uncovered, so that the reference is a bright frame and the later dips stand out
        // from it.
        for (int i = 0; i < 5; ++i)
            feed(200, 10);
        for (int k = 0; k < c.dips; ++k) {
            for (int i = 0; i < c.nearFrames; ++i)
                feed(60, 1);
            for (int i = 0; i < c.gapFrames; ++i)
                feed(200, 10);
        }
        EXPECT_EQ(counted, c.expected) << c.what;
    }
}

} // namespace

// The motion of two show animations, checked on the posed figures before they are packed: the finish is a jump
// with both fists up that stays inside its frame, and the morph changes the look only where the spin shows the
// figure edge-on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Animations.h"
#include "CharacterFile.h"
#include "FramePacker.h"
#include "FrameRenderer.h"
#include "Skeleton.h"

namespace {

const CharacterFile& characters() {
    static const CharacterFile file = [] {
        CharacterFile f;
        std::string error;
        if (!f.load(TAPDOWN_SOURCE_DIR "/tools/trainers/characters.json", error)) f.trainers.clear();
        return f;
    }();
    return file;
}

double lowestSole(const PuppetStyle& s, const Skeleton& k) {
    double low = 1e9;
    for (int i = 0; i < 2; ++i)
        low = std::min({low, k.heel(s, i).y, k.toe(s, i).y});
    return low;
}

class TrainerMotion : public testing::TestWithParam<size_t> {
protected:
    void SetUp() override { ASSERT_LT(GetParam(), characters().trainers.size()) << "characters.json does not load"; }
    const PuppetStyle& style() const { return characters().trainers.at(GetParam()); }
    const PuppetStyle& predecessor() const { return characters().predecessor(GetParam()); }
};

TEST_P(TrainerMotion, FinishJumpsWithBothFistsUpInsideItsFrame) {
    const std::vector<FrameSpec> frames = animations::build("Finish", style(), predecessor());
    ASSERT_FALSE(frames.empty());
    const double h = style().height;
    int airborne = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameSpec& f = frames[i];
        const Skeleton k = Skeleton::build(f.style, f.pose);
        const double headTop = k.headBase.y + 2 * k.headR;
        const bool fistsUp = k.wrist[0].y > headTop && k.wrist[1].y > headTop;
        if (lowestSole(f.style, k) > 0.12 * h && fistsUp) ++airborne;
        // The figure alone (the confetti falls in from above the frame on purpose) never touches the frame's edge.
        FrameSpec bare = f;
        bare.pose.confetti = 0;
        cairo_surface_t* picture = FrameRenderer::render(bare);
        const Rect box = FramePacker::contentBox(picture);
        cairo_surface_destroy(picture);
        EXPECT_GT(box.y, 4) << "frame " << i << " reaches the top";
        EXPECT_GT(box.x, 4) << "frame " << i;
        EXPECT_LT(box.x + box.w, kCanvasWidth - 4) << "frame " << i;
    }
    // Seen for at least three frames, at the finish screen's 12 frames a second.
    EXPECT_GE(airborne, 3) << "no jump with the feet well off the floor and both fists above the head";
    for (const FrameSpec* f : {&frames.front(), &frames.back()})
        EXPECT_NEAR(lowestSole(f->style, Skeleton::build(f->style, f->pose)), 0.0, 1e-6) << "stands on the floor";
}

TEST_P(TrainerMotion, MorphChangesTheLookWhereTheSpinShowsTheFigureEdgeOn) {
    const std::vector<FrameSpec> frames = animations::build("Morph", style(), predecessor());
    ASSERT_EQ(frames.size(), 16u);
    auto drawnWidth = [&](size_t i) { return std::abs(FrameRenderer::turnWidth(frames[i].pose.turn)); };
    size_t firstNew = frames.size();
    for (size_t i = 0; i < frames.size(); ++i) {
        const bool isNew = frames[i].style.name == style().name;
        if (isNew && firstNew == frames.size()) firstNew = i;
        EXPECT_EQ(isNew, i >= firstNew) << "frame " << i << " switches back";
    }
    ASSERT_LT(firstNew, frames.size());
    ASSERT_GT(firstNew, 0u);
    // Both looks show broad, and the change falls on the thinnest frame, between two thin ones.
    EXPECT_NEAR(drawnWidth(0), 1.0, 1e-9);
    EXPECT_NEAR(drawnWidth(frames.size() - 1), 1.0, 1e-9);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_LE(drawnWidth(firstNew), drawnWidth(i)) << "frame " << i;
    EXPECT_LE(drawnWidth(firstNew), 0.15);
    EXPECT_LE(drawnWidth(firstNew - 1), 0.5);
    EXPECT_LE(drawnWidth(firstNew + 1), 0.7);
}

INSTANTIATE_TEST_SUITE_P(Trainers, TrainerMotion, testing::Range<size_t>(0, 6), [](const auto& info) {
    const auto& trainers = characters().trainers;
    return info.param < trainers.size() ? trainers[info.param].name : "Trainer" + std::to_string(info.param);
});

} // namespace

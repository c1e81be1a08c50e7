#include "Animations.h"

#include "Poses.h"
#include "Timeline.h"

#include <algorithm>

namespace animations {

namespace {

Pose crouch() {
    Pose p = poses::stand();
    p.leg[0] = {38, 62, 0};
    p.leg[1] = {30, 58, 0};
    p.lean = 18;
    poses::flatFoot(p, 0);
    poses::flatFoot(p, 1);
    p.arm[0] = {-35, 30, 0, HandShape::Fist};
    p.arm[1] = {-40, 30, 0, HandShape::Fist};
    return p;
}

Pose airborne(double lift) {
    Pose p = poses::stand();
    p.lift = lift;
    p.leg[0] = {12, 25, -35};
    p.leg[1] = {-6, 35, -35};
    p.hairSwing = -25;
    return p;
}

} // namespace

// Breathing in, with each trainer's own stance; played forwards and back.
std::vector<Pose> idle(const PuppetStyle& s) {
    Pose out = poses::stand();
    if (s.name == "Mabe") out.arm[0] = {-38, 78, 20, HandShape::Fist}; // hand on the hip
    if (s.name == "Dovka") {
        out.arm[0] = {-28, 40, 10, HandShape::Open}; // hands clasped behind the back
        out.arm[1] = {-32, 45, 10, HandShape::Open};
        out.lean = -3;
    }
    if (s.name == "Kestin") {
        out.arm[0] = {8, 20, 0, HandShape::Fist};
        out.arm[1] = {-6, 18, 0, HandShape::Fist};
    }
    Pose in = out;
    in.breath = 1;
    in.neck = -3;
    in.arm[0].flex += 3;
    in.arm[1].flex -= 2;
    in.arm[0].elbow += 4;
    in.face.smile = 0.55;
    if (s.name == "Ezo") { // bouncing on the spot
        in.leg[0].knee = in.leg[1].knee = 10;
        in.leg[0].flex += 6;
        in.leg[1].flex += 6;
        poses::flatFoot(in, 0);
        poses::flatFoot(in, 1);
    }
    if (s.name == "Telm") { // nodding to the music
        in.neck = 8;
        in.head = 6;
        in.face.closed = 0.3;
    }
    if (s.name == "Lunet") in.face.look = 1; // a glance to the viewer's side
    // A blink near the full breath; the clip plays there and back, so it blinks once each way.
    std::vector<Pose> frames = Timeline(out).to(15, in).frames();
    frames[11].face.closed = std::max(frames[11].face.closed, 0.6);
    frames[12].face.closed = 1;
    frames[13].face.closed = std::max(frames[13].face.closed, 0.6);
    return frames;
}

// A hop during which the look changes from the previous trainer to this one, all at once behind a burst of light
// at the top of the hop (kMorphSwitchFrame).
std::vector<Pose> morph(const PuppetStyle&) {
    Pose start = poses::stand();
    Pose dip = crouch();
    Pose jump = airborne(0.07);
    for (ArmPose& a : jump.arm)
        a = {150, 20, 0, HandShape::Open};
    jump.sparkle = 0.6;
    jump.face = {0.8, 0.5, 0.4, 0, 0, 0};
    Pose land = crouch();
    land.sparkle = 1;
    land.arm[0] = land.arm[1] = {30, 40, 0, HandShape::Open};
    Pose end = start;
    end.sparkle = 0;
    std::vector<Pose> frames =
        Timeline(start).to(3, dip).to(kMorphSwitchFrame, jump, Ease::Out).to(11, land, Ease::In).to(15, end).frames();
    const double burst[] = {0.35, 0.8, 1.0, 0.75, 0.35};
    for (int i = 0; i < 5; ++i)
        frames[size_t(kMorphSwitchFrame - 2 + i)].flash = burst[i];
    return frames;
}

namespace {

Pose bent(Pose p, double knee) {
    p.leg[0] = {knee * 0.6, knee, 0};
    p.leg[1] = {knee * 0.5, knee * 0.95, 0};
    p.lean = knee * 0.25;
    poses::flatFoot(p, 0);
    poses::flatFoot(p, 1);
    return p;
}

Pose arms(Pose p, ArmPose nearArm, ArmPose farArm) {
    p.arm[0] = nearArm;
    p.arm[1] = farArm;
    return p;
}

constexpr Face kBeam{1, 0.9, 0.5, 0, 0, 0};
constexpr Face kGrin{1, 0.35, 0.3, 0, 0, 0};

// Ezo: a jump with a fist pump.
std::vector<Pose> fistPump() {
    Pose start = poses::stand();
    Pose jump = arms(airborne(0.05), {158, 15, 0, HandShape::Fist}, {60, 95, 0, HandShape::Fist});
    jump.face = {1, 1, 0.5, 0, 0, 0};
    jump.sparkle = 0.5;
    Pose land = arms(bent(start, 30), {155, 35, 0, HandShape::Fist}, {45, 110, 0, HandShape::Fist});
    land.face = kBeam;
    land.sparkle = 1;
    Pose pump = land;
    pump.arm[0] = {165, 10, 0, HandShape::Fist};
    pump.leg[0] = start.leg[0];
    pump.leg[1] = start.leg[1];
    pump.lean = 0;
    pump.sparkle = 0.7;
    return Timeline(start).to(3, crouch()).to(7, jump, Ease::Out).to(10, land, Ease::In).to(15, pump).frames();
}

// Mabe: both arms flung up in a V with a bounce on the toes, a wink at the end.
std::vector<Pose> yay() {
    Pose start = poses::stand();
    Pose dip = bent(start, 25);
    Pose up = arms(airborne(0.025), {150, 10, 0, HandShape::Open}, {200, 10, 0, HandShape::Open});
    up.face = kBeam;
    up.sparkle = 0.6;
    Pose land = arms(bent(start, 18), {145, 18, 0, HandShape::Open}, {205, 18, 0, HandShape::Open});
    land.face = kBeam;
    land.sparkle = 1;
    Pose wink = land;
    wink.leg[0] = start.leg[0];
    wink.leg[1] = start.leg[1];
    wink.lean = -4;
    wink.face = {1, 0.5, 0.6, 0, 0, 1};
    return Timeline(start).to(2, dip).to(6, up, Ease::Out).to(9, land, Ease::In).to(15, wink).frames();
}

// Kestin: no jump, a slow double biceps flex and a proud grin.
std::vector<Pose> flex() {
    Pose start = poses::stand();
    Pose set = arms(bent(start, 10), {70, 60, 0, HandShape::Fist}, {60, 70, 0, HandShape::Fist});
    set.face = {0.6, 0, 0.0, 0, 0, 0};
    // The elbows out to the sides: seen from the side the upper arms are short and the fists rise beside the head.
    Pose show = arms(start, {92, 75, -10, HandShape::Fist}, {84, 80, -10, HandShape::Fist});
    show.arm[0].upperScale = show.arm[1].upperScale = 0.4;
    poses::leanTo(show, -4);
    show.breath = 1;
    show.neck = -6;
    show.face = kGrin;
    show.sparkle = 0.8;
    Pose squeeze = show;
    squeeze.arm[0].elbow = 85;
    squeeze.arm[1].elbow = 90;
    squeeze.face = {1, 0.2, -0.3, 0.6, 0, 0};
    squeeze.sparkle = 1;
    return Timeline(start).to(4, set).to(9, show, Ease::Out).to(15, squeeze).frames();
}

// Lunet: a little skip and both thumbs up, leaning in.
std::vector<Pose> doubleThumbs() {
    Pose start = poses::stand();
    Pose skip = arms(airborne(0.02), {40, 40, 0, HandShape::Fist}, {30, 40, 0, HandShape::Fist});
    skip.face = kBeam;
    Pose thumbs = arms(start, {80, 20, 0, HandShape::Thumb}, {72, 26, 0, HandShape::Thumb});
    poses::leanTo(thumbs, 6);
    thumbs.face = kBeam;
    thumbs.sparkle = 0.8;
    Pose wink = thumbs;
    wink.arm[0].flex = 86;
    wink.face = {1, 0.4, 0.5, 0, 0, 1};
    wink.sparkle = 1;
    return Timeline(start).to(3, bent(start, 20)).to(6, skip, Ease::Out).to(9, thumbs, Ease::In).to(15, wink).frames();
}

// Dovka: the coach's call, a fist drawn back and thrown forward into a point: let's go.
std::vector<Pose> letsGo() {
    Pose start = poses::stand();
    Pose wind = arms(bent(start, 15), {-30, 90, 0, HandShape::Fist}, {40, 60, 0, HandShape::Fist});
    wind.face = {0.6, 0.3, -0.4, 0, 0, 0};
    Pose point = arms(start, {100, 5, 0, HandShape::Flat}, {20, 80, 0, HandShape::Fist});
    point.leg[0] = {30, 20, 0};
    point.leg[1] = {-10, 4, 0};
    poses::flatFoot(point, 0);
    poses::flatFoot(point, 1);
    poses::leanTo(point, 10);
    point.face = kBeam;
    point.sparkle = 0.9;
    Pose hold = point;
    hold.arm[0].flex = 96;
    hold.face = {1, 0.6, 0.3, 0, 0, 0};
    return Timeline(start).to(4, wind).to(8, point, Ease::OutBack).to(15, hold).frames();
}

// Telm: a big star jump, hair flying.
std::vector<Pose> starJump() {
    Pose start = poses::stand();
    Pose jump = arms(airborne(0.1), {170, 0, 0, HandShape::Open}, {190, 0, 0, HandShape::Open});
    jump.leg[0] = {25, 10, -20};
    jump.leg[1] = {-25, 10, -20};
    jump.hairSwing = -35;
    jump.face = {1, 1, 0.7, 0, 0, 0};
    jump.sparkle = 0.7;
    Pose land = arms(bent(start, 35), {120, 40, 0, HandShape::Open}, {100, 40, 0, HandShape::Open});
    land.face = kBeam;
    land.hairSwing = 15;
    land.sparkle = 1;
    Pose up = arms(start, {150, 20, 0, HandShape::Open}, {140, 20, 0, HandShape::Open});
    up.face = kBeam;
    return Timeline(start).to(3, crouch()).to(7, jump, Ease::Out).to(10, land, Ease::In).to(15, up).frames();
}

} // namespace

// Six reactions on being chosen, one per trainer.
std::vector<Pose> cheer(const PuppetStyle& s) {
    if (s.name == "Mabe") return yay();
    if (s.name == "Kestin") return flex();
    if (s.name == "Lunet") return doubleThumbs();
    if (s.name == "Dovka") return letsGo();
    if (s.name == "Telm") return starJump();
    return fistPump();
}

namespace {

// Ezo: a jump that lands in a V with both fists up.
std::vector<Pose> victoryJump() {
    Pose start = poses::stand();
    Pose jump = arms(airborne(0.07), {135, 25, 0, HandShape::Fist}, {195, 25, 0, HandShape::Fist});
    jump.face = {1, 1, 0.6, 0, 0, 0};
    jump.sparkle = 0.4;
    // A V seen from the side: one fist up in front, one up behind.
    Pose victory = arms(start, {140, 18, 0, HandShape::Fist}, {205, 18, 0, HandShape::Fist});
    poses::leanTo(victory, -5);
    victory.neck = -12;
    victory.face = {1, 1, 0.6, 0, 0, 0};
    victory.sparkle = 1;
    Pose proud = victory;
    proud.face = {1, 0.7, 0.5, 1, 0, 0};
    proud.arm[0].flex = 146;
    proud.sparkle = 0.8;
    return Timeline(start).to(4, crouch()).to(8, jump, Ease::Out).to(12, victory, Ease::In).to(17, proud).frames();
}

// Mabe: arms thrown wide, a lean back and a laugh.
std::vector<Pose> armsWide() {
    Pose start = poses::stand();
    Pose gather = arms(bent(start, 20), {20, 90, 0, HandShape::Fist}, {10, 90, 0, HandShape::Fist});
    Pose wide = arms(start, {120, 10, 0, HandShape::Open}, {215, 10, 0, HandShape::Open});
    poses::leanTo(wide, -10);
    wide.neck = -18;
    wide.face = {1, 1, 0.7, 0.8, 0, 0};
    wide.sparkle = 1;
    Pose laugh = wide;
    laugh.neck = -8;
    laugh.head = 6;
    laugh.face = {1, 0.7, 0.5, 1, 0, 0};
    return Timeline(start).to(5, gather).to(10, wide, Ease::Out).to(14, laugh).to(17, wide).frames();
}

// Kestin: a jump that lands in the double biceps, then a nod.
std::vector<Pose> strongMan() {
    Pose start = poses::stand();
    Pose jump = arms(airborne(0.04), {60, 90, 0, HandShape::Fist}, {50, 90, 0, HandShape::Fist});
    jump.face = kBeam;
    Pose show = arms(bent(start, 12), {92, 75, -10, HandShape::Fist}, {84, 80, -10, HandShape::Fist});
    show.arm[0].upperScale = show.arm[1].upperScale = 0.4;
    show.breath = 1;
    show.face = kGrin;
    show.sparkle = 1;
    Pose nod = show;
    nod.head = 10;
    nod.face = {1, 0.2, -0.2, 0.7, 0, 0};
    nod.leg[0] = start.leg[0];
    nod.leg[1] = start.leg[1];
    nod.lean = 0;
    return Timeline(start).to(4, crouch()).to(8, jump, Ease::Out).to(11, show, Ease::In).to(17, nod).frames();
}

// Lunet: two little hops, then a thumbs-up held out.
std::vector<Pose> hopsAndThumb() {
    Pose start = poses::stand();
    Pose hop = arms(airborne(0.03), {60, 60, 0, HandShape::Fist}, {40, 60, 0, HandShape::Fist});
    hop.face = kBeam;
    hop.sparkle = 0.5;
    Pose down = bent(hop, 20);
    down.lift = 0;
    Pose thumb = arms(start, {82, 16, 0, HandShape::Thumb}, {-4, 14, 6, HandShape::Open});
    thumb.face = {1, 0.5, 0.5, 0, 0, 1};
    thumb.sparkle = 1;
    return Timeline(start).to(3, hop, Ease::Out).to(6, down).to(9, hop, Ease::Out).to(12, down).to(17, thumb).frames();
}

// Dovka: a knee up and a fist pulled down hard: yes!
std::vector<Pose> yesPump() {
    Pose start = poses::stand();
    Pose raise = arms(start, {150, 30, 0, HandShape::Fist}, {20, 60, 0, HandShape::Fist});
    raise.face = {0.8, 0.6, 0.4, 0, 0, 0};
    Pose yes = arms(start, {40, 120, 0, HandShape::Fist}, {30, 70, 0, HandShape::Fist});
    yes.plantLeg = 1;
    yes.leg[0] = {75, 90, 0};
    yes.leg[1] = {-4, 4, 0};
    poses::flatFoot(yes, 1);
    poses::leanTo(yes, 8);
    yes.face = {1, 1, -0.3, 0.7, 0, 0};
    yes.sparkle = 1;
    Pose after = arms(start, {60, 100, 0, HandShape::Thumb}, {-4, 14, 6, HandShape::Open});
    after.face = kBeam;
    after.sparkle = 0.6;
    return Timeline(start).to(5, raise).to(9, yes, Ease::In).to(12, yes).to(17, after).frames();
}

// Telm: a twirl of the arms and two star jumps.
std::vector<Pose> doubleStar() {
    Pose start = poses::stand();
    Pose star = arms(airborne(0.08), {172, 0, 0, HandShape::Open}, {188, 0, 0, HandShape::Open});
    star.leg[0] = {25, 10, -20};
    star.leg[1] = {-25, 10, -20};
    star.hairSwing = -35;
    star.face = {1, 1, 0.7, 0, 0, 0};
    star.sparkle = 0.8;
    Pose land = arms(bent(start, 30), {110, 40, 0, HandShape::Open}, {95, 40, 0, HandShape::Open});
    land.face = kBeam;
    land.hairSwing = 15;
    land.sparkle = 1;
    Pose up = arms(start, {160, 10, 0, HandShape::Open}, {150, 10, 0, HandShape::Open});
    up.face = kBeam;
    return Timeline(start)
        .to(2, crouch())
        .to(5, star, Ease::Out)
        .to(8, land, Ease::In)
        .to(11, star, Ease::Out)
        .to(14, land, Ease::In)
        .to(17, up)
        .frames();
}

} // namespace

// Six celebrations at the end of a workout, one per trainer.
std::vector<Pose> finish(const PuppetStyle& s) {
    if (s.name == "Mabe") return armsWide();
    if (s.name == "Kestin") return strongMan();
    if (s.name == "Lunet") return hopsAndThumb();
    if (s.name == "Dovka") return yesPump();
    if (s.name == "Telm") return doubleStar();
    return victoryJump();
}

} // namespace animations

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

Pose bent(Pose p, double knee) {
    p.leg[0] = {knee * 0.6, knee, 0};
    p.leg[1] = {knee * 0.5, knee * 0.95, 0};
    p.lean = knee * 0.25;
    poses::flatFoot(p, 0);
    poses::flatFoot(p, 1);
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

Pose idleStance(const PuppetStyle& s) {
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
    return out;
}

// Breathing in from the trainer's stance; played forwards and back.
std::vector<Pose> idle(const PuppetStyle& s) {
    const Pose out = idleStance(s);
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

// A pirouette: the previous trainer gathers, rises onto the toes of one foot with the arms pulled in and turns
// once about the vertical axis; edge-on at a quarter turn (kMorphSwitchFrame) the look changes, and the next
// trainer comes round and lands in its own idle stance. Played backwards (the left arrow) it turns the other way.
std::vector<Pose> morph(const PuppetStyle& s, const PuppetStyle& predecessor) {
    const Pose start = idleStance(predecessor), end = idleStance(s);
    Pose gather = bent(poses::stand(), 16);
    gather.arm[0] = {40, 95, 0, HandShape::Fist};
    gather.arm[1] = {35, 100, 0, HandShape::Fist};
    gather.face.smile = 0.7;
    Pose spin = poses::stand();
    spin.leg[0] = {2, 0, 45};                    // on the toes of the near foot
    spin.leg[1] = {58, 105, 40};                 // the far foot drawn up to the knee
    spin.arm[0] = {30, 125, 0, HandShape::Fist}; // arms folded in to the chest
    spin.arm[1] = {26, 130, 0, HandShape::Fist};
    spin.neck = -4;
    spin.hairSwing = -30;
    spin.face = {0.9, 0.3, 0.3, 0.6, 0, 0};
    spin.sparkle = 0.4;
    Pose settle = bent(poses::stand(), 14);
    settle.arm[0] = {20, 40, 0, HandShape::Open};
    settle.arm[1] = {15, 40, 0, HandShape::Open};
    settle.face = {0.9, 0.4, 0.3, 0, 0, 0};
    settle.hairSwing = 18;
    settle.sparkle = 1;
    std::vector<Pose> frames = Timeline(start)
                                   .to(3, gather)
                                   .to(5, spin, Ease::Out)
                                   .to(10, spin, Ease::Linear)
                                   .to(13, settle)
                                   .to(15, end)
                                   .frames();
    // Slow out of the stance, fastest while edge-on and mirrored, slowing into the next stance.
    const double turn[] = {0, 0, 0, 6, 25, 50, 72, 90, 130, 180, 230, 270, 310, 338, 354, 360};
    static_assert(std::size(turn) == 16 && kMorphSwitchFrame == 7);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i].turn = turn[i];
    return frames;
}

namespace {

Pose arms(Pose p, ArmPose nearArm, ArmPose farArm) {
    p.arm[0] = nearArm;
    p.arm[1] = farArm;
    return p;
}

constexpr Face kBeam{1, 0.9, 0.5, 0, 0, 0};
constexpr Face kGrin{1, 0.35, 0.3, 0, 0, 0};

// Ezo: a jump with a fist pump.
std::vector<Pose> fistPump(const Pose& rest) {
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
    return Timeline(rest).to(3, crouch()).to(7, jump, Ease::Out).to(10, land, Ease::In).to(15, pump).frames();
}

// Mabe: both arms flung up in a V with a bounce on the toes, a wink at the end.
std::vector<Pose> yay(const Pose& rest) {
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
    return Timeline(rest).to(2, dip).to(6, up, Ease::Out).to(9, land, Ease::In).to(15, wink).frames();
}

// Kestin: no jump, a slow double biceps flex and a proud grin.
std::vector<Pose> flex(const Pose& rest) {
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
    return Timeline(rest).to(4, set).to(9, show, Ease::Out).to(15, squeeze).frames();
}

// Lunet: a little skip and both thumbs up, leaning in.
std::vector<Pose> doubleThumbs(const Pose& rest) {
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
    return Timeline(rest).to(3, bent(start, 20)).to(6, skip, Ease::Out).to(9, thumbs, Ease::In).to(15, wink).frames();
}

// Dovka: the coach's call, a fist drawn back and thrown forward into a point: let's go.
std::vector<Pose> letsGo(const Pose& rest) {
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
    return Timeline(rest).to(4, wind).to(8, point, Ease::OutBack).to(15, hold).frames();
}

// Telm: a big star jump, hair flying.
std::vector<Pose> starJump(const Pose& rest) {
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
    return Timeline(rest).to(3, crouch()).to(7, jump, Ease::Out).to(10, land, Ease::In).to(15, up).frames();
}

} // namespace

// Six reactions on being chosen, one per trainer, each setting off from the idle stance it cuts in on.
std::vector<Pose> cheer(const PuppetStyle& s) {
    const Pose rest = idleStance(s);
    if (s.name == "Mabe") return yay(rest);
    if (s.name == "Kestin") return flex(rest);
    if (s.name == "Lunet") return doubleThumbs(rest);
    if (s.name == "Dovka") return letsGo(rest);
    if (s.name == "Telm") return starJump(rest);
    return fistPump(rest);
}

namespace {

// Both fists up: seen from the side, a V of one fist up in front and one up behind. The far arm takes the front,
// so neither arm crosses the face.
Pose fistsUp(Pose p, double front = 160, double back = 198, double elbow = 16) {
    p.arm[0] = {back, elbow, 0, HandShape::Fist};
    p.arm[1] = {front, elbow, 0, HandShape::Fist};
    return p;
}

// Toes pointed, the feet following the shins, as off the floor.
Pose pointed(Pose p, double ankle = 45) {
    p.leg[0].ankle = p.leg[1].ankle = ankle;
    return p;
}

// A pose off the floor, placed by its hip: `rise` (of the trainer's height) above the standing hip, right over it,
// whatever the legs do, so tucked knees lift the feet rather than drop the body; the soles stay off the floor.
Pose flying(const PuppetStyle& s, Pose p, double rise) {
    const Skeleton standing = Skeleton::build(s, poses::stand());
    p.ground = Ground::Feet;
    p.lift = 0;
    Skeleton k = Skeleton::build(s, p);
    p.lift = standing.hip.y + rise * s.height - k.hip.y;
    p.plantX += standing.hip.x - k.hip.x;
    k = Skeleton::build(s, p);
    double low = 1e9;
    for (int i = 0; i < 2; ++i)
        low = std::min({low, k.heel(s, i).y, k.toe(s, i).y});
    p.lift += std::max(0.0, 0.03 * s.height - low);
    return p;
}

// The three frames around a jump's top re-placed by the hip, on an arc through `rise` at `top`: blending the
// legs and the lift apart would bob the body.
void flight(const PuppetStyle& s, std::vector<Pose>& frames, int top, double rise) {
    for (int d = -1; d <= 1; ++d) {
        Pose& f = frames[size_t(top + d)];
        f = flying(s, f, d == 0 ? rise : 0.8 * rise);
    }
}

// The common jump: the take-off crouch with the fists swung back (frame 3), the push off the toes with the arms
// swinging up (5), `top` at the height of the jump (7), the toes reaching for the floor (9), and the landing's knee
// bend (11), `land`. The trainer's own reaction follows from there; `flight` places frames 6 to 8.
Timeline jump(const Pose& top, const Pose& land) {
    const Pose start = poses::stand();
    Pose push = fistsUp(start, 115, 140, 30);
    poses::leanTo(push, 6);
    push = pointed(push, 50);
    push.face = {0.8, 0.6, 0.3, 0, 0, 0};
    Pose reach = fistsUp(top, top.arm[1].flex - 10, top.arm[0].flex + 6, 24);
    reach.leg[0] = {8, 14, 35};
    reach.leg[1] = {-4, 10, 35};
    reach.lean = 0;
    reach.hairSwing = 20;
    return Timeline(start)
        .to(3, crouch())
        .to(5, push, Ease::In)
        .to(7, top, Ease::Out)
        .to(9, reach, Ease::In)
        .to(11, land, Ease::Out);
}

// Landing: knees bent deep, the fists still up but coming down.
Pose landing(double knee, double front = 140, double back = 205) {
    Pose p = fistsUp(bent(poses::stand(), knee), front, back, 40);
    p.face = kBeam;
    p.hairSwing = 15;
    p.sparkle = 1;
    return p;
}

// Ezo: knees tucked high with both fists up, then the V held with pride.
std::vector<Pose> victoryJump(const PuppetStyle& s) {
    Pose top = fistsUp(poses::stand(), 155, 205);
    top.leg[0] = {98, 125, 0};
    top.leg[1] = {86, 118, 0};
    top = pointed(top, 40);
    top.lean = -4;
    top.neck = -10;
    top.hairSwing = -30;
    top.face = {1, 1, 0.6, 0, 0, 0};
    top.sparkle = 0.4;
    Pose victory = fistsUp(poses::stand(), 145, 205);
    poses::leanTo(victory, -5);
    victory.neck = -12;
    victory.face = {1, 1, 0.6, 0, 0, 0};
    victory.sparkle = 1;
    Pose proud = victory;
    proud.face = {1, 0.7, 0.5, 1, 0, 0};
    proud.arm[1].flex = 150;
    proud.sparkle = 0.8;
    std::vector<Pose> f = jump(top, landing(40)).to(14, victory).to(17, proud).frames();
    flight(s, f, 7, 0.1);
    return f;
}

// Mabe: a leap with the legs wide apart and both fists up, landing into her arms thrown wide and a laugh.
std::vector<Pose> leapAndLaugh(const PuppetStyle& s) {
    Pose top = fistsUp(poses::stand(), 155, 205);
    top.leg[0] = {62, 12, 0};
    top.leg[1] = {-38, 55, 0};
    top = pointed(top, 50);
    top.neck = -14;
    top.hairSwing = -35;
    top.face = {1, 1, 0.7, 0.5, 0, 0};
    top.sparkle = 0.5;
    Pose wide = arms(poses::stand(), {120, 10, 0, HandShape::Open}, {215, 10, 0, HandShape::Open});
    poses::leanTo(wide, -10);
    wide.neck = -18;
    wide.face = {1, 1, 0.7, 0.8, 0, 0};
    wide.sparkle = 1;
    Pose laugh = wide;
    laugh.neck = -8;
    laugh.head = 6;
    laugh.face = {1, 0.7, 0.5, 1, 0, 0};
    std::vector<Pose> f = jump(top, landing(32)).to(14, wide, Ease::Out).to(16, laugh).to(17, laugh).frames();
    flight(s, f, 7, 0.12);
    return f;
}

// Kestin: a heavy tuck jump, fists up, a deep landing, then the double biceps and a nod.
std::vector<Pose> strongMan(const PuppetStyle& s) {
    Pose top = fistsUp(poses::stand(), 150, 200, 30);
    top.leg[0] = {80, 105, 0};
    top.leg[1] = {70, 100, 0};
    top = pointed(top, 35);
    top.neck = -6;
    top.face = {1, 0.8, -0.2, 0, 0, 0};
    top.sparkle = 0.3;
    Pose show = arms(bent(poses::stand(), 12), {92, 75, -10, HandShape::Fist}, {84, 80, -10, HandShape::Fist});
    show.arm[0].upperScale = show.arm[1].upperScale = 0.4;
    show.breath = 1;
    show.face = kGrin;
    show.sparkle = 1;
    Pose nod = show;
    nod.head = 10;
    nod.face = {1, 0.2, -0.2, 0.7, 0, 0};
    nod.leg[0] = poses::stand().leg[0];
    nod.leg[1] = poses::stand().leg[1];
    nod.lean = 0;
    std::vector<Pose> f = jump(top, landing(52, 125, 195)).to(14, show, Ease::Out).to(17, nod).frames();
    flight(s, f, 7, 0.13);
    return f;
}

// Lunet: a jump with the heels kicked up behind and both fists up, then a thumbs-up held out and a wink.
std::vector<Pose> kickAndThumb(const PuppetStyle& s) {
    Pose top = fistsUp(poses::stand(), 160, 208);
    top.leg[0] = {-8, 110, 0};
    top.leg[1] = {-20, 95, 0};
    top = pointed(top, 45);
    top.lean = -3;
    top.neck = 2;
    top.hairSwing = -30;
    top.face = {1, 1, 0.6, 0, 0, 0};
    top.sparkle = 0.5;
    Pose thumb = arms(poses::stand(), {82, 16, 0, HandShape::Thumb}, {-4, 14, 6, HandShape::Open});
    poses::leanTo(thumb, 5);
    thumb.face = kBeam;
    thumb.sparkle = 1;
    Pose wink = thumb;
    wink.arm[0].flex = 86;
    wink.face = {1, 0.5, 0.5, 0, 0, 1};
    std::vector<Pose> f = jump(top, landing(30)).to(14, thumb, Ease::Out).to(17, wink).frames();
    flight(s, f, 7, 0.11);
    return f;
}

// Dovka: a jump driving one knee up with both fists up, then the coach's knee up and a fist pulled down: yes!
std::vector<Pose> kneeDriveYes(const PuppetStyle& s) {
    Pose top = fistsUp(poses::stand(), 155, 200);
    top.leg[0] = {88, 95, 0};
    top.leg[1] = {-20, 70, 0};
    top = pointed(top, 40);
    top.neck = -8;
    top.face = {1, 1, 0.4, 0, 0, 0};
    top.sparkle = 0.4;
    Pose yes = arms(poses::stand(), {40, 120, 0, HandShape::Fist}, {30, 70, 0, HandShape::Fist});
    yes.plantLeg = 1;
    yes.leg[0] = {75, 90, 0};
    yes.leg[1] = {-4, 4, 0};
    poses::flatFoot(yes, 1);
    poses::leanTo(yes, 8);
    yes.face = {1, 1, -0.3, 0.7, 0, 0};
    yes.sparkle = 1;
    Pose after = arms(poses::stand(), {60, 100, 0, HandShape::Thumb}, {-4, 14, 6, HandShape::Open});
    after.face = kBeam;
    after.sparkle = 0.6;
    std::vector<Pose> f = jump(top, landing(36)).to(13, yes, Ease::In).to(15, yes).to(17, after).frames();
    flight(s, f, 7, 0.11);
    return f;
}

// Telm: a big star jump with the legs apart and both fists up, hair flying, then a little star hop.
std::vector<Pose> doubleStar(const PuppetStyle& s) {
    const Pose start = poses::stand();
    Pose star = fistsUp(start, 165, 195, 8);
    star.leg[0] = {36, 14, 0};
    star.leg[1] = {-36, 14, 0};
    star = pointed(star, 45);
    star.neck = -8;
    star.hairSwing = -40;
    star.face = {1, 1, 0.7, 0, 0, 0};
    star.sparkle = 0.8;
    Pose hop = arms(star, {200, 10, 0, HandShape::Open}, {150, 10, 0, HandShape::Open});
    hop.leg[0] = {22, 10, 40};
    hop.leg[1] = {-22, 10, 40};
    hop.hairSwing = -20;
    hop.face = kBeam;
    Pose up = fistsUp(start, 158, 196);
    up.face = kBeam;
    up.sparkle = 0.8;
    std::vector<Pose> f =
        jump(star, landing(36, 130, 200)).to(13, hop, Ease::Out).to(15, bent(up, 18), Ease::In).to(17, up).frames();
    flight(s, f, 7, 0.2);
    f[13] = flying(s, f[13], 0.06);
    return f;
}

} // namespace

// Six celebrations at the end of a workout, one per trainer, each a jump with both fists up.
std::vector<Pose> finish(const PuppetStyle& s) {
    if (s.name == "Mabe") return leapAndLaugh(s);
    if (s.name == "Kestin") return strongMan(s);
    if (s.name == "Lunet") return kickAndThumb(s);
    if (s.name == "Dovka") return kneeDriveYes(s);
    if (s.name == "Telm") return doubleStar(s);
    return victoryJump(s);
}

} // namespace animations

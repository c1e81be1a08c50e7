#include "Animations.h"

#include "Poses.h"
#include "Timeline.h"

// Rest moves: frame 0 is the relaxed stance, the last frame the pose the trainer holds and later
// plays back out of. They keep moving up to their last frame: at 8 frames a second a long hold at the
// end would read as a stop.
namespace animations {

namespace {

// The bottle's cap at the mouth, its bottom raised `tilt` degrees above the horizontal.
Pose drinking(const PuppetStyle& s, Pose p, double tilt) {
    Skeleton k = Skeleton::build(s, p);
    Frame2 head(k.headBase, k.headAngle);
    Vec2 mouth = head.at(0.7 * k.headR, 1.08 * k.headR);
    Vec2 up = dirDeg(tilt + 180); // from the bottle's middle towards its cap
    const double len = 0.2 * s.height;
    Vec2 middle = mouth - up * (0.46 * len);
    Vec2 knuckles = up.right();
    poses::reach(p, 0, middle - knuckles * (0.28 * s.handLen * s.height));
    p.arm[0].handWorld = angleDeg(knuckles);
    return p;
}

} // namespace

std::vector<Pose> water(const PuppetStyle& s) {
    Pose hold = poses::stand();
    hold.bottle = 1;
    hold.arm[0] = {10, 95, 0, HandShape::Grip};
    hold.arm[0].handWorld = 5;
    Pose lift = hold;
    lift.arm[0] = {50, 120, 0, HandShape::Grip};
    lift.arm[0].handWorld = 80;
    lift.neck = -5;
    Pose drink = lift;
    drink.neck = -20;
    drink.head = -16;
    poses::leanTo(drink, -4);
    drink.face = {0.1, 0.25, 0.2, 1, 0, 0};
    drink = drinking(s, drink, 22);
    Pose gulp = drink;
    gulp.neck = -26;
    gulp.head = -20;
    gulp = drinking(s, gulp, 38);
    return Timeline(hold).to(4, lift).to(8, drink).to(15, gulp).frames();
}

std::vector<Pose> watch(const PuppetStyle&) {
    Pose rest = poses::stand();
    Pose look = rest;
    look.arm[0] = {22, 112, 0, HandShape::Fist};
    look.neck = 20;
    look.head = 18;
    look.face = {0.1, 0, 0.5, 0, -1, 0};
    Pose check = look;
    check.arm[0].flex = 26;
    check.head = 22;
    check.face.brow = 0.8;
    check.face.smile = 0.35;
    Pose read = check;
    read.head = 26;
    read.arm[0].flex = 28;
    read.face = {0.45, 0, 0.2, 0, -1, 0};
    return Timeline(rest).to(4, look).to(8, check).to(11, read).frames();
}

std::vector<Pose> thumbs(const PuppetStyle&) {
    Pose rest = poses::stand();
    Pose show = rest;
    show.arm[0] = {78, 18, 0, HandShape::Thumb};
    poses::leanTo(show, -3);
    show.face = {1, 0.45, 0.5, 0, 0, 0};
    Pose wink = show;
    wink.arm[0].flex = 84;
    wink.face.wink = 1;
    Pose pump = wink;
    pump.arm[0].flex = 88;
    pump.arm[0].elbow = 10;
    pump.neck = -6;
    return Timeline(rest).to(4, show, Ease::Out).to(8, wink).to(11, pump).frames();
}

std::vector<Pose> ok(const PuppetStyle&) {
    Pose rest = poses::stand();
    Pose sign = rest;
    sign.arm[0] = {62, 100, -10, HandShape::Ok};
    sign.neck = -4;
    sign.face = {1, 0, 0.4, 0, 0, 0};
    Pose nod = sign;
    nod.head = 8;
    nod.face.wink = 1;
    nod.face.smile = 1;
    Pose back = nod;
    back.head = 2;
    back.arm[0].flex = 66;
    return Timeline(rest).to(4, sign, Ease::Out).to(8, nod).to(11, back).frames();
}

} // namespace animations

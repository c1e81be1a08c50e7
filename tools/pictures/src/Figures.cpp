/*
 * Draws a figure from a table of limbs and a head. shapeOf returns the pose in unit coordinates;
 * draw maps them into the target box, sends tapered limbs to taper, strokes the others as one path
 * each, and adds the head last. All parts share one colour, so their overlaps merge into a single
 * silhouette. withPhone reuses draw for the push-up pose and puts the phone beside the hands.
 */
#include "Figures.h"

#include "Glyphs.h"

#include <cmath>

namespace {

// Torso strokes are heavier than limbs so the figure reads as a body, not a line drawing.
constexpr double torso = 0.088;
// Stroke widths are fractions of the figure's width: a leg in an 800-pixel figure is 56 pixels
// thick at weight 1.
constexpr double leg = 0.07;
constexpr double arm = 0.058;
constexpr double prop = 0.03;

} // namespace

// The floor poses keep their points within the upper half of the unit box; the others need the
// full square.
double Figures::aspect(Pose pose) {
    switch (pose) {
    case Pose::pushupUp:
    case Pose::pushupDown:
    case Pose::plank:
        return 0.5;
    default:
        return 1.0;
    }
}

// Each limb lists its points, its width and, for the torso, a second width at the shoulder end.
// The head's centre and radius follow. Heights are in units of the width too, so 0.5 is the bottom
// of a floor pose.
Figures::Shape Figures::shapeOf(Pose pose) {
    switch (pose) {
    case Pose::pushupUp:
        return {{{{{0.03, 0.455}, {0.07, 0.41}, {0.45, 0.295}}, leg},
                 {{{0.45, 0.295}, {0.72, 0.215}}, leg, torso},
                 {{{0.73, 0.22}, {0.745, 0.45}}, arm}},
                {0.855, 0.15},
                0.062};
    // Toes and hands stay exactly where pushupUp has them, so the body appears to sink between
    // fixed points.
    case Pose::pushupDown:
        return {{{{{0.03, 0.455}, {0.07, 0.42}, {0.45, 0.355}}, leg},
                 {{{0.45, 0.355}, {0.72, 0.33}}, leg, torso},
                 {{{0.73, 0.335}, {0.66, 0.345}, {0.745, 0.45}}, arm}},
                {0.86, 0.31},
                0.062};
    case Pose::situp:
        return {{{{{0.86, 0.88}, {0.64, 0.58}, {0.42, 0.86}}, leg},
                 {{{0.42, 0.86}, {0.28, 0.58}}, leg, torso},
                 {{{0.30, 0.61}, {0.56, 0.55}}, arm},
                 {{{0.06, 0.95}, {0.94, 0.95}}, prop}},
                {0.23, 0.44},
                0.085};
    case Pose::squat:
        return {{{{{0.64, 0.90}, {0.68, 0.66}, {0.38, 0.62}}, leg},
                 {{{0.38, 0.62}, {0.48, 0.33}}, leg, torso},
                 {{{0.49, 0.35}, {0.82, 0.40}}, arm},
                 {{{0.20, 0.95}, {0.86, 0.95}}, prop}},
                {0.52, 0.17},
                0.085};
    case Pose::plank:
        return {{{{{0.03, 0.455}, {0.07, 0.41}, {0.45, 0.335}}, leg},
                 {{{0.45, 0.335}, {0.72, 0.28}}, leg, torso},
                 {{{0.72, 0.29}, {0.72, 0.44}, {0.92, 0.44}}, arm}},
                {0.855, 0.215},
                0.062};
    case Pose::pullup:
        return {{{{{0.50, 0.66}, {0.50, 0.40}}, leg, torso},
                 {{{0.46, 0.66}, {0.40, 0.80}, {0.46, 0.94}}, leg},
                 {{{0.54, 0.66}, {0.60, 0.80}, {0.56, 0.94}}, leg},
                 {{{0.47, 0.41}, {0.27, 0.38}, {0.30, 0.12}}, arm},
                 {{{0.53, 0.41}, {0.73, 0.38}, {0.70, 0.12}}, arm},
                 {{{0.08, 0.10}, {0.92, 0.10}}, prop}},
                {0.50, 0.25},
                0.085};
    }
    // A value outside the enum yields no limbs and a head of radius zero.
    return {};
}

void Figures::draw(Canvas& c, Pose pose, double x, double y, double width, uint32_t rgb, double weight) {
    const Shape shape = shapeOf(pose);
    auto map = [&](const Canvas::Point& p) { return Canvas::Point{x + p.first * width, y + p.second * width}; };
    for (const Limb& limb : shape.limbs) {
        // Tapering works for a single segment only. A limb with more points is stroked at its
        // first width, whatever endWidth says.
        if (limb.endWidth > 0 && limb.points.size() == 2) {
            taper(c, map(limb.points[0]), limb.width * width * weight, map(limb.points[1]),
                  limb.endWidth * width * weight, rgb);
            continue;
        }
        cairo_new_path(c.cr());
        for (const auto& p : limb.points) {
            auto [px, py] = map(p);
            cairo_line_to(c.cr(), px, py);
        }
        c.stroke(rgb, limb.width * width * weight);
    }
    // The head grows half as fast as the limbs: at weight 1.9 they are 1.9 times as thick, but its
    // radius is 1.45 times as large.
    c.circle(x + shape.head.first * width, y + shape.head.second * width,
             shape.headRadius * width * (1 + (weight - 1) * 0.5));
    c.fill(rgb);
}

void Figures::withPhone(Canvas& c, double x, double y, double w, uint32_t rgb, uint32_t screenRgb, double weight) {
    draw(c, Pose::pushupUp, x, y, w, rgb, weight);
    // The phone lies on the floor just in front of the hands, under the face, where the nose touches it.
    const double phoneH = w * 0.045 * weight;
    // The offset and the width add up to 1, so the phone ends at the right edge of the box.
    // Subtracting phoneH keeps its underside on the floor when weight makes it thicker.
    Glyphs::phone(c, x + w * 0.81, y + w * 0.485 - phoneH, w * 0.19, phoneH, rgb, screenRgb);
}

void Figures::taper(Canvas& c, Canvas::Point p0, double w0, Canvas::Point p1, double w1, uint32_t rgb) {
    const double r0 = w0 / 2, r1 = w1 / 2;
    const double dx = p1.first - p0.first, dy = p1.second - p0.second;
    const double d = std::hypot(dx, dy);
    c.circle(p0.first, p0.second, r0);
    c.fill(rgb);
    c.circle(p1.first, p1.second, r1);
    c.fill(rgb);
    // One disc then covers the other and there are no tangents. This also keeps the acos argument
    // within range and avoids dividing by zero when the points coincide.
    if (d <= std::fabs(r0 - r1)) return;
    // Outer tangents of the two end circles: their normals lean by acos((r0 - r1) / d) from the segment.
    const double base = std::atan2(dy, dx);
    // Equal radii give 90 degrees and parallel sides. With r0 = 10, r1 = 20 and d = 50 it is
    // acos(-0.2), about 101.5 degrees, so the normals tip back towards p0.
    const double lean = std::acos((r0 - r1) / d);
    auto at = [](Canvas::Point p, double r, double a) {
        return Canvas::Point{p.first + r * std::cos(a), p.second + r * std::sin(a)};
    };
    // The corners go along one side and back along the other; another order would make the outline
    // cross itself.
    c.polygon({at(p0, r0, base + lean), at(p1, r1, base + lean), at(p1, r1, base - lean), at(p0, r0, base - lean)});
    c.fill(rgb);
}

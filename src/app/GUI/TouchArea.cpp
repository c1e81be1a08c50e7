/*
 * Gives its box, starting at its own origin, in the target's coordinates.
 */
#include "GUI/TouchArea.h"

engine::Rect TouchArea::boundsUnder(const engine::Matrix& toTarget) const {
    return toTarget.transformRect({0, 0, _width, _height});
}

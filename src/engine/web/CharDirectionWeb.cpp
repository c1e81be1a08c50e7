/*
 * Takes each character's direction straight from tableCharDirection, with its result unchanged.
 */
#include "engine/CharDirection.h"

namespace engine {

CharDirection charDirection(uint32_t c) {
    return tableCharDirection(c);
}

} // namespace engine

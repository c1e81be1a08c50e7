/*
 * Decides which key codes count as a push and maps script names to key codes.
 */
#include "platform/Keys.h"

#include <SDL.h>

#include "platform/RuntimeClient.h"

namespace platform::keys {

// The header spells these codes as plain numbers, without including SDL; a mismatch with SDL's own
// values stops the build here.
static_assert(SPACE == SDLK_SPACE && RETURN == SDLK_RETURN && KP_ENTER == SDLK_KP_ENTER &&
              PAGE_DOWN == SDLK_PAGEDOWN && RIGHT == SDLK_RIGHT);

bool isPushKey(int keyCode) {
    switch (keyCode) {
    case SPACE:
    case RETURN:
    case KP_ENTER:
    case PAGE_DOWN:
    case RIGHT:
    case GAMEPAD_SOUTH:
        return true;
    default:
        return false;
    }
}

// Names match exactly, so "Space" gives nullopt. "return" is the main key and "enter" the
// keypad's.
std::optional<int> byName(const std::string& name) {
    if (name == "back") return KEY_BACK;
    if (name == "space") return SPACE;
    if (name == "return") return RETURN;
    if (name == "enter") return KP_ENTER;
    if (name == "pagedown") return PAGE_DOWN;
    if (name == "right") return RIGHT;
    if (name == "gamepad") return GAMEPAD_SOUTH;
    return std::nullopt;
}

} // namespace platform::keys

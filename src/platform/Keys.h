#pragma once
#include <optional>
#include <string>

namespace platform {

// Key codes as the app sees them (SDL's key codes, plus the back key and the game controller's south
// button, which have none of their own).
namespace keys {
inline constexpr int SPACE = ' ';
inline constexpr int RETURN = '\r';
inline constexpr int KP_ENTER = 0x40000058;
inline constexpr int PAGE_DOWN = 0x4000004E;
inline constexpr int RIGHT = 0x4000004F;
inline constexpr int GAMEPAD_SOUTH = 0x1000017;

// The keys that count like a nose touch. Foot pedals and presentation clickers send these, so they
// work with nothing to set up.
bool isPushKey(int keyCode);
// The code of a key by its replay-script name ("back", "space", "return", "enter", "pagedown",
// "right", "gamepad"), or nothing.
std::optional<int> byName(const std::string& name);
} // namespace keys

} // namespace platform

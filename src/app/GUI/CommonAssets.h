#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ListPicker.h"

namespace engine {
class DisplayObject;
class MovieClip;
class Sprite;
class Texture;
class Tween;
} // namespace engine

class GUIButton;
class LocaleTextField;

// What every screen shares: the packaged pictures of the kit, the palette, the interface sound
// effects, and factories for the standard text field, trainer clip, share button, other-apps buttons
// and the slide motion of panels. Its only state is the one move tween, kept in the app context.
class CommonAssets {
public:
    // Pictures, relative to the install directory (PictureCache turns them into textures).
    static constexpr const char* YES = "assets/btnYes.png";
    static constexpr const char* NO = "assets/btnNo.png";
    static constexpr const char* BTN_MAIN = "assets/btnMain.png";
    static constexpr const char* COMP = "assets/iconCompleted.png";
    static constexpr const char* COMPLETED = "assets/iconCompleted.png";
    static constexpr const char* PUSHUPS = "assets/iconPushups.png";
    static constexpr const char* WORKOUTS = "assets/iconWorkouts.png";
    static constexpr const char* TIME = "assets/iconTime.png";
    static constexpr int NUM_OTHER_APPS = 4;

    // Palette (0xRRGGBB).
    static constexpr uint32_t MAIN_BLUE = 0x1FABCC;
    static constexpr uint32_t TEXT_GREY_COLOR = 0x334858;
    static constexpr uint32_t DARK_BLUE = 0x334858;
    static constexpr uint32_t BG_GREY_COLOR = 0xE7E8EA;
    static constexpr uint32_t TEXT_LIGHT_GREY_COLOR = 0xC1C5C7;
    static constexpr uint32_t TITLE_COLOR = 0x086CA2;

    static constexpr const char* CLICK_SOUND = "assets/click.mp3";
    static constexpr const char* WOOSH_SOUND = "assets/woosh1Fast.mp3";

    struct State {
        std::shared_ptr<engine::Tween> moveTween;
    };

    // The standard width of a trainer figure: the screen width / 1.1.
    static double getTrainerWidth();
    // Makes any trainer clip or figure trainer-wide (aspect kept), centred, standing on the screen's
    // bottom edge. Frames measure their full canvas, trim included, so every clip of one trainer fitted
    // this way covers the same rectangle and switching clips never moves the figure. Empty: untouched.
    // With `top`, the clip stays below that line too (a wide stage leaves less height than the width
    // asks for): it is shrunk to the height left, still centred on the bottom edge.
    static void fitTrainerClip(engine::DisplayObject& clip, float top = 0);
    // The colour every trainer frame is painted on, the ground of every screen behind a trainer. Frames
    // are trimmed to the figure, so whatever shows a trainer has this beneath it.
    static constexpr uint32_t TRAINER_BACKDROP = 0xFFFFFF;
    // A clip over `textures` at `fps`, fitted by fitTrainerClip.
    // With `reverse` one cycle runs forward then back. Not added to any juggler: callers do that.
    static std::shared_ptr<engine::MovieClip>
    getNewTrainerClip(const std::vector<std::shared_ptr<engine::Texture>>& textures, float fps, bool reverse = false);
    // A screen-wide field one eighth of the screen high showing the key `txt`, centred, black,
    // shrinking its text to fit. `glow` is accepted and has no effect.
    static std::shared_ptr<LocaleTextField> getNewTextField(const std::string& txt, int fontSize, bool glow = false);
    // A MAIN_BLUE "SHARE" button of ww × hh with the share icon at its left; `func` runs at touch-down.
    static std::shared_ptr<engine::Sprite> getShareButton(double ww, double hh, std::function<void()> func);
    // The button of the maker's other app `index` (1 to NUM_OTHER_APPS): opens its store page.
    static std::shared_ptr<GUIButton> getOtherAppButton(int index);
    static std::string getOtherAppPicture(int index);
    // The list pickers in the app's palette and the interface font.
    static engine::ListPickerStyle pickerStyle();

    // Moves `obj` to (xx, yy) with "easeInOutBack" over `time`, then calls `finishedFunc`. One tween
    // serves the whole app: a new call stops the previous motion where it is and drops its callback.
    static void animate(const std::shared_ptr<engine::DisplayObject>& obj, float xx, float yy,
                        std::function<void()> finishedFunc = {}, double time = 0.3);

    static void playClick();
    static void playWoosh();

private:
    static State& state();
    static void playEffect(const char* path);
};

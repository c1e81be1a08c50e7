#pragma once
#include <string>

// Every size the interface uses, derived from the stage so one layout scales to any screen, and the
// text font family that follows the interface language. Values live in the current AppContext and
// are read through the static accessors (`Standards::WIDTH()`).
class Standards {
public:
    static constexpr const char* APP_FONT = "Lato-Regular";
    static constexpr const char* HEB_FONT = "arial";
    static constexpr const char* ZHONG_FONT = "kaiu";

    struct State {
        double width = 0, height = 0, margin = 0;
        int fontSize = 0;
        std::string fontFamily = APP_FONT;
        bool localeApplied = false;
    };

    // Called on every resize. The landscape layout always takes the longer side as the width.
    static void init(double stageWidth, double stageHeight);

    static double WIDTH() { return state().width; }
    static double HEIGHT() { return state().height; }
    static double MARGIN() { return state().margin; }
    static double DOUBLE_MARGIN() { return 2 * state().margin; }
    static double TRIPLE_MARGIN() { return 3 * state().margin; }
    static int FONT_SIZE() { return state().fontSize; }
    static int FONT_SIZE_MEDIUM() { return int(state().fontSize * 1.5); }
    static int FONT_SIZE_LARGE() { return int(state().fontSize * 2.5); }
    static int FONT_SIZE_Y_LARGE() { return state().fontSize * 4; }
    static int FONT_SIZE_X_LARGE() { return state().fontSize * 5; }
    static int FONT_SIZE_XX_LARGE() { return state().fontSize * 7; }
    static const std::string& TXT_FONT_FAMILY() { return state().fontFamily; }

    static void setEngFont() { setFamily(APP_FONT); }
    static void setHebFont() { setFamily(HEB_FONT); }
    static void setZhongFont() { setFamily(ZHONG_FONT); }

private:
    static State& state();
    static void setFamily(const char* family);
};

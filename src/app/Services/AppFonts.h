#pragma once
#include "engine/FontLibrary.h"

class AppContext;

// The app's fonts: one library per app context, on the context's package, handed to every text
// field the app makes.
class AppFonts {
public:
    explicit AppFonts(AppContext& context);
    static engine::FontLibrary& library();

private:
    engine::FontLibrary _library;
};

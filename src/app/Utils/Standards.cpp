#include "Utils/Standards.h"

#include <algorithm>

#include "AppContext.h"

Standards::State& Standards::state() { return AppContext::current().instance<State>(); }

void Standards::init(double stageWidth, double stageHeight) {
    State& s = state();
    s.width = std::max(stageWidth, stageHeight);
    s.height = std::min(stageWidth, stageHeight);
    s.margin = s.width / 640 * 7;
    s.fontSize = int(s.width / 55);
    // A resize keeps the family of the applied locale; before any locale it is the Latin one.
    if (!s.localeApplied) s.fontFamily = APP_FONT;
}

void Standards::setFamily(const char* family) {
    State& s = state();
    s.fontFamily = family;
    s.localeApplied = true;
}

#pragma once

#include "Canvas.h"

// Each national flag painted into a w × h box at the origin. Proportions follow the flags' construction sheets,
// measured against the box height where round shapes must stay round.
class FlagShapes {
public:
    static void unitedStates(Canvas& c, double w, double h);
    static void israel(Canvas& c, double w, double h);
    static void italy(Canvas& c, double w, double h);
    static void china(Canvas& c, double w, double h);
    static void taiwan(Canvas& c, double w, double h);
    static void spain(Canvas& c, double w, double h);
    static void france(Canvas& c, double w, double h);
    static void russia(Canvas& c, double w, double h);
    static void germany(Canvas& c, double w, double h);
    static void brazil(Canvas& c, double w, double h);
    static void japan(Canvas& c, double w, double h);
    static void turkey(Canvas& c, double w, double h);
    static void czechia(Canvas& c, double w, double h);
    static void poland(Canvas& c, double w, double h);

private:
    static void verticalTricolour(Canvas& c, double w, double h, uint32_t a, uint32_t b, uint32_t d);
    static void horizontalBands(Canvas& c, double w, double h, std::initializer_list<uint32_t> colours);
};

/*
 * Lays out a row of transparent segments and fades one in for each progress report. init() has to
 * come before setProgress(), which does nothing until then. Both drop a segment's running tweens
 * before they change its alpha, so a fade from an earlier set cannot light a segment of the new
 * one.
 */
#include "GUI/RepsProgressBar.h"

#include <algorithm>
#include <cmath>

#include "GUI/DisplayHub.h"
#include "Utils/Standards.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"

RepsProgressBar::RepsProgressBar() {
    // The bar's whole row takes its touches, gaps included: a touch up there is no nose touch.
    _row = addChild(std::make_shared<engine::Quad>(float(Standards::WIDTH()), std::round(float(Standards::HEIGHT()) / 10),
                                                   0xFFFFFF));
    _row->setName("repsRow");
    _row->setAlpha(0);
}

void RepsProgressBar::init(int numReps) {
    numReps = std::max(1, numReps);
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    const float gap = float(Standards::MARGIN()) / 2;
    const float segH = std::round(h / 10);
    while (_segments.size() < size_t(numReps)) {
        auto segment = std::make_shared<engine::Quad>(1.0f, segH, SEGMENT_COLOR);
        segment->setName("repSegment");
        _segments.push_back(segment);
    }
    auto& juggler = DisplayHub::juggler();
    // There is one gap more than segments, as both edges have one: w = 1000, gap 10 and 9 reps
    // give (1000 - 100) / 9 = 100.
    const float segW = std::max(1.0f, (w - gap * float(numReps + 1)) / float(numReps));
    // Runs over the whole pool, so segments left from a longer set are taken off as well.
    for (size_t i = 0; i < _segments.size(); ++i) {
        const auto& segment = _segments[i];
        juggler.removeTweens(segment.get());
        segment->setAlpha(0);
        if (i < size_t(numReps)) {
            segment->setWidth(segW);
            segment->setHeight(segH);
            segment->setPosition(gap + float(i) * (segW + gap), 0);
            if (!contains(segment)) addChild(segment);
        } else if (contains(segment)) {
            removeChild(segment);
        }
    }
    _numReps = numReps;
}

void RepsProgressBar::setProgress(int repNum) {
    if (_numReps <= 0) return;
    // After a set's last push-up the engine reports 0 done: that lights the last segment.
    const int index = repNum <= 0 ? _numReps - 1 : std::min(repNum, _numReps) - 1;
    // With 10 reps, report 1 gives index 0 and report 12 is held at index 9.
    const auto& segment = _segments[size_t(index)];
    auto& juggler = DisplayHub::juggler();
    juggler.removeTweens(segment.get());
    juggler.tween(segment, FADE_SECONDS, {.alpha = 1.0f});
}

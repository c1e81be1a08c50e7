/*
 * Shows one list when the numbers are few, and otherwise a list of ranges whose choice opens a
 * second list with the numbers of that range. Both steps go through pick, which puts a
 * screen-sized picker on the stage and reports an index; the callbacks turn that index back into a
 * count.
 */
#include "GUI/CountPicker.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GUI/CommonAssets.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Tapdown.h"
#include "Utils/Standards.h"
#include "engine/ListPicker.h"
#include "engine/Stage.h"

namespace {
void pick(std::vector<std::string> entries, int selected, std::function<void(int)> onIndex) {
    auto stage = Tapdown::stage();
    // Without a stage nothing is shown and the callback never runs.
    if (!stage) return;
    auto picker = std::make_shared<engine::ListPicker>(
        float(Standards::WIDTH()), float(Standards::HEIGHT()), std::move(entries), selected,
        Localer::getInstance().getStr(TextKeys::OK), std::move(onIndex), CommonAssets::pickerStyle());
    picker->setName(CountPicker::NAME);
    stage->addChild(picker);
}
} // namespace

void CountPicker::show(int max, int current, std::function<void(int)> onPicked) {
    // max is raised to 0 first, because std::clamp needs its lower bound to be no greater than the
    // upper one.
    max = std::max(max, 0);
    current = std::clamp(current, 0, max);
    // The numbers 0 to max are max + 1 entries, so 59 is the largest max that gets a single list.
    if (max + 1 <= SINGLE_LIST) {
        showRange(0, max, current, std::move(onPicked));
        return;
    }
    std::vector<std::string> ranges;
    for (int first = 0; first <= max; first += RANGE_SIZE)
        ranges.push_back(std::to_string(first) + "–" + std::to_string(std::min(first + RANGE_SIZE - 1, max)));
    // With max 120 and current 73 the ranges are 0–49, 50–99 and 100–120, and 73 / 50 preselects
    // index 1.
    pick(std::move(ranges), current / RANGE_SIZE, [max, current, onPicked = std::move(onPicked)](int index) {
        if (index < 0) return;
        const int first = index * RANGE_SIZE;
        showRange(first, std::min(first + RANGE_SIZE - 1, max), current, onPicked);
    });
}

void CountPicker::showRange(int first, int last, int current, std::function<void(int)> onPicked) {
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(std::to_string(n));
    // In the range 50–99 a current count of 73 is entry 23. If the user opened another range, -1
    // leaves no number preselected.
    const int selected = current >= first && current <= last ? current - first : -1;
    pick(std::move(numbers), selected, [first, onPicked = std::move(onPicked)](int index) {
        if (index >= 0 && onPicked) onPicked(first + index);
    });
}

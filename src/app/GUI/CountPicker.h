#pragma once
#include <functional>

// Picks a push-up count from 0 to `max` with the engine's list picker in the app's palette. Up to
// SINGLE_LIST numbers fit one readable list; more are picked in two steps, first a range of
// RANGE_SIZE numbers, then the number in it. The current count is preselected in both.
class CountPicker {
public:
    static constexpr int SINGLE_LIST = 60;
    static constexpr int RANGE_SIZE = 50;
    static constexpr const char* NAME = "countPicker";

    // `onPicked` gets the chosen count; nothing happens when the user picks nothing.
    static void show(int max, int current, std::function<void(int)> onPicked);

private:
    static void showRange(int first, int last, int current, std::function<void(int)> onPicked);
};

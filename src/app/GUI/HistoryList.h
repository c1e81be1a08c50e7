#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "Exercising/WorkoutRecord.h"
#include "engine/Sprite.h"

// The last done workouts, newest first, one row each: date and time, kind, push-ups, and a delete
// button. Touching a row's push-ups corrects them with the count picker; deleting asks first. Each
// change goes through the history and then `onChanged` runs.
class HistoryList : public engine::Sprite {
public:
    static constexpr int ROWS = 7;
    static constexpr int CORRECTION_MAX = 999;
    static constexpr uint32_t DELETE_COLOR = 0xC0392B;

    HistoryList(float width, float height);

    void show(const std::vector<WorkoutRecord>& records, bool rtl, std::function<void()> onChanged);
    // The records of the rows, top first.
    const std::vector<WorkoutRecord>& rows() const { return _rows; }
    // What the rows ask for, as their touches do.
    void correct(int row);
    void remove(int row);

private:
    float _width, _height;
    std::vector<WorkoutRecord> _rows;
    std::function<void()> _onChanged;
};

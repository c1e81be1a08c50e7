#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/Sprite.h"

class WorkoutRecord;
class WorkoutSquare;

// The plan row: four squares side by side, the current planned workout and the three after it.
class WorkoutsPanel : public engine::Sprite {
public:
    static constexpr int NUM_SQUARES = 4;

    WorkoutsPanel();

    // Fills the squares from the records, starting at the one whose identifier is the stored
    // current workout. Squares without a record left for them show nothing.
    void init(const std::vector<WorkoutRecord>& list);

    const std::array<std::shared_ptr<WorkoutSquare>, NUM_SQUARES>& arrWorkouts() const { return _arrWorkouts; }

private:
    std::array<std::shared_ptr<WorkoutSquare>, NUM_SQUARES> _arrWorkouts;
};

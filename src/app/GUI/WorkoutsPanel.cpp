/*
 * Shows a window of consecutive workout records as a row of squares. The constructor creates the
 * squares once, and init can then be called again whenever the records or the stored current
 * workout change. It looks up the stored identifier in the list and fills the squares from that
 * position onwards.
 */
#include "GUI/WorkoutsPanel.h"

#include <optional>

#include "Exercising/WorkoutRecord.h"
#include "GUI/WorkoutSquare.h"
#include "Preferences/UserPrefs.h"

namespace {
// Where the record with `id` sits; the one nearest the end when several carry it, as the history finds it.
std::optional<size_t> positionOf(const std::vector<WorkoutRecord>& list, int id) {
    // The test runs before the decrement, so the unsigned index ends cleanly at zero and an empty
    // list never enters the body.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].id == id) return i;
    return std::nullopt;
}
} // namespace

WorkoutsPanel::WorkoutsPanel() {
    setName("workoutsPanel");
    float x = 0;
    for (int k = 0; k < NUM_SQUARES; ++k) {
        auto square = std::make_shared<WorkoutSquare>("workoutSquare" + std::to_string(k));
        square->setX(x);
        // The step of 1.1 widths leaves a gap of a tenth: squares 160 wide stand at 0, 176, 352
        // and 528.
        x += square->width() * 1.1f;
        addChild(square);
        _arrWorkouts[size_t(k)] = square;
    }
}

void WorkoutsPanel::init(const std::vector<WorkoutRecord>& list) {
    const int currId = UserPrefs::getInst().getInt(UserPrefs::PROPERTY_CURR_WORKOUT_ID);
    const std::optional<size_t> start = positionOf(list, currId);
    for (size_t k = 0; k < _arrWorkouts.size(); ++k) {
        auto& square = *_arrWorkouts[k];
        // An identifier that is not in the list gives list.size(), which clears all squares. With
        // 10 records and a start at 8, the first two squares show records 8 and 9 and the other
        // two are cleared.
        const size_t at = start ? *start + k : list.size();
        if (at < list.size())
            square.setText(list[at].id + 1, list[at].pushups);
        else
            square.clearText();
        // The colour follows the place in the row, so the first square has the current colour even
        // when it is empty.
        square.setColor(k == 0 ? WorkoutSquare::C_CURRENT : WorkoutSquare::C_FUTURE);
    }
}

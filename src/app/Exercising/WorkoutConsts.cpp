/*
 * Picks text colours through one exact name test, so an unknown or empty trainer gets 0xFFFFFF and
 * 0x1FABCC, as "Mabe" does.
 */
#include "Exercising/WorkoutConsts.h"

bool WorkoutConsts::takesDarkTexts(const std::string& trainer) {
    return trainer == "Ezo" || trainer == "Telm" || trainer == "Dovka";
}

uint32_t WorkoutConsts::getCounterColorByTrainer(const std::string& trainer) {
    return takesDarkTexts(trainer) ? 0x000000 : 0xFFFFFF;
}

uint32_t WorkoutConsts::getRestColorByTrainer(const std::string& trainer) {
    return takesDarkTexts(trainer) ? 0x0000FF : 0x1FABCC;
}

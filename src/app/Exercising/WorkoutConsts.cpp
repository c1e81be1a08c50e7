#include "Exercising/WorkoutConsts.h"

#include <algorithm>

uint32_t WorkoutConsts::getCounterColorByTrainer(const std::string&) { return 0x1B2530; }

uint32_t WorkoutConsts::getRestColorByTrainer(const std::string&) { return 0x0A3A78; }

uint32_t WorkoutConsts::getAccentColorByTrainer(const std::string& trainer) {
    // The shirts of the forge's figures, so the glow names the trainer the user picked.
    if (trainer == "Mabe") return 0xE03C8C;
    if (trainer == "Kestin") return 0x8A9099;
    if (trainer == "Lunet") return 0xFF7B6B;
    if (trainer == "Dovka") return 0x2456B8;
    if (trainer == "Telm") return 0xFFD23A;
    return 0xF07A22;
}

int WorkoutConsts::numberRimWidth(int fontSize) { return std::max(6, fontSize / 32); }

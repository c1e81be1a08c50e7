/*
 * Loads the trainer styles from JSON and derives the calibration figure from one of them. The
 * trainers come first because the calibration entry names one as its look, starts as a copy of it
 * and then has its remaining keys applied on top. A failed load returns false with a message and
 * may leave the list partly filled.
 */
#include "CharacterFile.h"

#include <fstream>
#include <nlohmann/json.hpp>

bool CharacterFile::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // Bad syntax yields a discarded value here instead of throwing; missing keys and wrong types
    // throw later and are caught below.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("trainers")) {
        error = path + ": not a character file";
        return false;
    }
    trainers.clear();
    try {
        for (const auto& entry : json["trainers"]) {
            PuppetStyle style;
            if (!style.apply(entry, error)) return false;
            trainers.push_back(style);
        }
        const auto& cal = json.at("calibration");
        const std::string look = cal.at("look").get<std::string>();
        bool found = false;
        for (const PuppetStyle& t : trainers)
            if (t.name == look) {
                calibration = t;
                found = true;
            }
        if (!found) {
            error = path + ": calibration look \"" + look + "\" is no trainer";
            return false;
        }
        nlohmann::json overrides = cal;
        // These two keys are not overrides: `look` chose the copy and the name is cleared
        // afterwards.
        overrides.erase("look");
        overrides.erase("name");
        if (!calibration.apply(overrides, error)) return false;
        calibration.name.clear();
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    if (trainers.empty()) {
        error = path + ": no trainers";
        return false;
    }
    return true;
}

const PuppetStyle& CharacterFile::predecessor(size_t index) const {
    // Adding the size first keeps index 0 from going below zero: with six trainers (0 + 6 - 1) % 6
    // = 5. The list must not be empty, which a successful load ensures.
    return trainers[(index + trainers.size() - 1) % trainers.size()];
}

#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

// Everything the app says or sounds, one operation each, over the shared player
// (`AuxiliaryFuncs::PlaySound`). Spoken lines go on the voice channel, effects play alongside.
// Lines of a kind with several interchangeable takes pick one at random from their folder.
class Sounder {
public:
    static constexpr const char* SND_DIR = "assets/snd/";
    // Every interface language is spoken in English: no locale has a voice of its own.
    static constexpr const char* VOICE_LOCALE = "en_US";
    static constexpr const char* TOUCH_SOUND = "assets/snd/touch.mp3";
    static constexpr const char* CAMERA_SOUND = "assets/snd/camera.mp3";
    static constexpr const char* BEEP_SOUND = "assets/posBeep.mp3";
    static constexpr std::array<const char*, 6> WIZARD_PHASES = {"0howUseApp",  "1putBookFloor", "2putPhoneOnBook",
                                                                 "3do3Pushups", "4doAsMany",     "5workoutsReady"};

    // The random source of take picking, kept in the app context; tests seed or replace it.
    struct State {
        std::mt19937 generator;
        std::function<double()> random; // uniform in [0, 1); empty: the generator
    };
    static void seedRandom(uint32_t seed);
    static void setRandom(std::function<double()> random);

    static bool localeHasSound(const std::string&) { return false; }
    // "assets/snd/en_US/".
    static std::string getVoiceFolder();

    // Effects.
    static void playPushUp();
    static void playBeep();
    // Voice lines.
    static void playCamera();
    static void playWelcome(std::function<void()> callback);
    static void playWelcomeBack();
    static void playExit();
    static void playChooseTrainer();
    static void playTrainerName(const std::string& name);
    static void playTrainerSelected();
    static void playWizard(const std::string& phase);
    static void playNumber(int n, std::function<void()> callback = {});
    static void playFreestyle();
    static void playStartExer();
    static void playLastSet();
    static void playEncourage();
    static void playTooFast();
    static void playWhat();
    static void playSkipRest();
    static void playRest();
    // `callback` runs when the instruction has been said to its end; true when it started.
    static bool playStretch(int n, std::function<void()> callback = {});
    static void playSides();
    static void playFirstWorkoutFinished();
    static void playBadWorkoutFinish();
    static void playWorkoutFinish(std::function<void()> callback);
    static void playShare();
    static void playLike(bool like);
    static void playReminders();
    // Only a locale with a voice of its own would say something, and there is none.
    static void playLanguage() {}

private:
    static State& state();
    static double nextRandom();
    static bool playVoice(const std::string& relativeToVoiceFolder, std::function<void()> callback = {});
    // One take of the variant folder `kind`, or nothing when it holds none.
    static void playTake(const std::string& kind, std::function<void()> callback = {});
};

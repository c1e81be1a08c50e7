#pragma once
#include <array>
#include <cstdint>
#include <string>

class AppContext;

// Turns the reminder settings into local notifications: the workout reminders of the next 100 days
// and four re-engagement notifications one to four weeks ahead, rebuilt whole at every start and on
// every change. Greets a user who opens the app from one of them.
class Notificationer {
public:
    static constexpr const char* TITLE = "Tapdown";
    static constexpr const char* ACTION_LABEL = "Let's Push Up! :-)";
    static constexpr const char* SOUND = "wave.wav";
    static constexpr const char* PICTURE_REGULAR = "notifReg.jpg";
    static constexpr const char* EXTRA_REGULAR = "regular";
    static constexpr const char* WELCOME_BACK = "Good to have you back!\nAre you ready for a workout?";
    static constexpr int FIRST_REMINDER_ID = 111; // raised before each reminder, so the first is 112
    static constexpr int REMINDER_DAYS_AHEAD = 100;

    struct Reengagement {
        int id;
        int64_t afterSeconds;
        const char* picture;
        const char* extra;
    };
    static constexpr std::array<Reengagement, 4> REENGAGEMENTS = {{{22, 604800, "notif1w.jpg", "1 week"},
                                                                   {33, 1209600, "notif2w.jpg", "2 weeks"},
                                                                   {44, 1814400, "notif3w.jpg", "3 weeks"},
                                                                   {55, 2419200, "notif4w.jpg", "a month"}}};

    explicit Notificationer(AppContext& context);
    ~Notificationer();
    Notificationer(const Notificationer&) = delete;
    Notificationer& operator=(const Notificationer&) = delete;
    static Notificationer& getInst();

    // Rebuilds the whole schedule from the settings model.
    static void setNotifications();
    // One notification; the same id replaces an earlier one.
    void setActualNotification(int id, int64_t time, const std::string& msg, const std::string& sndPath = {},
                               const std::string& picPath = {}, const std::string& extra = {});
    int lastReminderId() const { return _reminderId; }

    // The extras a notification can carry; a launch with any other is ignored.
    static bool isKnownExtra(const std::string& extra);

private:
    void rebuild();
    void offer(int64_t candidateMs, int64_t nowMs, const std::string& msg, const std::string& sound);
    void onOpened(const std::string& extra);

    AppContext& _context;
    int _reminderId = FIRST_REMINDER_ID;
};

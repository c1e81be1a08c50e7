#pragma once

// The reminder notifications. The schedule itself comes with the reminders feature; until then a
// rebuild only notes that it was asked for.
class Notificationer {
public:
    static void setNotifications();
};

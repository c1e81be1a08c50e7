#pragma once
#include <array>
#include <cstddef>

// The text keys the app looks up with Localer::getStr, as constants for the screens, and the lists
// the locale files are checked against.
namespace TextKeys {

// Shared controls and units
inline constexpr const char* NEXT = "NEXT";
inline constexpr const char* BACK = "BACK";
inline constexpr const char* YES = "YES";
inline constexpr const char* NO = "NO";
inline constexpr const char* OK = "OK";
inline constexpr const char* SHARE = "SHARE";
inline constexpr const char* REST = "REST";
inline constexpr const char* DAYS = "DAYS";

// Language
inline constexpr const char* LANGUAGE_NAME = "LANGUAGE_NAME";
inline constexpr const char* LANGUAGE = "LANGUAGE";

// Trainers
inline constexpr const char* CHOOSE_TRAINER = "CHOOSE_TRAINER";

// Main screen and plan
inline constexpr const char* WORKOUT = "WORKOUT";
inline constexpr const char* FREESTYLE = "FREESTYLE";
inline constexpr const char* YOUR_NEXT_WORKOUT = "YOUR_NEXT_WORKOUT";
inline constexpr const char* QUIT_APP = "QUIT_APP";
inline constexpr const char* DAY = "DAY";
inline constexpr const char* REPS = "REPS";

// Workout
inline constexpr const char* PAUSE = "PAUSE";
inline constexpr const char* SKIP = "SKIP";
inline constexpr const char* SELFIE = "SELFIE";
inline constexpr const char* SELFIES_END_WORKOUT = "SELFIES_END_WORKOUT";
inline constexpr const char* FREESTYLE_HELP = "FREESTYLE_HELP";

// First-run calibration
inline constexpr const char* WAYS_DO_PUSHUPS = "WAYS_DO_PUSHUPS";
inline constexpr const char* PLACE_BOOK = "PLACE_BOOK";
inline constexpr const char* PLACE_PHONE = "PLACE_PHONE";
inline constexpr const char* DO_3_PUSHUPS = "DO_3_PUSHUPS";
inline constexpr const char* DO_AS_MANY_AS_YOU_CAN = "DO_AS_MANY_AS_YOU_CAN";
inline constexpr const char* YOU_DID_X_PUSHUPS = "YOU_DID_X_PUSHUPS"; // {0} = push-ups done
inline constexpr const char* EASY = "EASY";
inline constexpr const char* NORMAL = "NORMAL";
inline constexpr const char* OR = "OR";
inline constexpr const char* CLICK_NEXT = "CLICK_NEXT";

// Workout finish
inline constexpr const char* COMPLETED = "COMPLETED";
inline constexpr const char* PUSHUPS = "PUSHUPS";
inline constexpr const char* WORKOUT_GOOD = "WORKOUT_GOOD";
inline constexpr const char* SHARE_SELFIES = "SHARE_SELFIES";
inline constexpr const char* SHARE_RESULTS = "SHARE_RESULTS";
inline constexpr const char* PREV_WORKOUTS = "PREV_WORKOUTS";
inline constexpr const char* SWIPE_SELFIES = "SWIPE_SELFIES";
inline constexpr const char* LIKE_APP_MSG = "LIKE_APP_MSG";
inline constexpr const char* RATE_APP_MSG = "RATE_APP_MSG";

// History
inline constexpr const char* GENERAL_STATS_TITLE = "GENERAL_STATS_TITLE";
inline constexpr const char* WORKOUTS = "WORKOUTS";
inline constexpr const char* TOTAL = "TOTAL";
inline constexpr const char* AVERAGE = "AVERAGE";
inline constexpr const char* NO_WORKOUTS_YET = "NO_WORKOUTS_YET";
inline constexpr const char* BAD_SUMMARY = "BAD_SUMMARY";
inline constexpr const char* NOT_BAD_SUMMARY = "NOT_BAD_SUMMARY";
inline constexpr const char* GOOD_SUMMARY = "GOOD_SUMMARY";
inline constexpr const char* GREAT_SUMMARY = "GREAT_SUMMARY";
inline constexpr const char* YOU_PERFORMED_2_WEEKS = "YOU_PERFORMED_2_WEEKS"; // {0} = workouts in the last two weeks
inline constexpr const char* NO_WORKOUTS_SHARE = "NO_WORKOUTS_SHARE";

// Reminders and settings
inline constexpr const char* WORKOUT_REMINDERS = "WORKOUT_REMINDERS";
inline constexpr const char* REMINDERS_HELP = "REMINDERS_HELP";
inline constexpr const char* DONT_REMIND = "DONT_REMIND";
inline constexpr const char* EVERY = "EVERY";
inline constexpr const char* ONE_DAY = "ONE_DAY";
inline constexpr const char* SET_REMINDER_TIME = "SET_REMINDER_TIME";
inline constexpr const char* SETTINGS = "SETTINGS";
inline constexpr const char* REMINDERS = "REMINDERS";
inline constexpr const char* REST_TIME = "REST_TIME";
inline constexpr const char* EVERY_DAY = "EVERY_DAY";
inline constexpr const char* EVERY_X_DAYS = "EVERY_X_DAYS"; // {0} = day gap
inline constexpr const char* MONDAY = "MONDAY";
inline constexpr const char* TUESDAY = "TUESDAY";
inline constexpr const char* WEDNESDAY = "WEDNESDAY";
inline constexpr const char* THURSDAY = "THURSDAY";
inline constexpr const char* FRIDAY = "FRIDAY";
inline constexpr const char* SATURDAY = "SATURDAY";
inline constexpr const char* SUNDAY = "SUNDAY";
inline constexpr const char* REMINDER_MSG = "REMINDER_MSG";
inline constexpr const char* OTHER_APPS = "OTHER_APPS";

// Sharing
inline constexpr const char* SHARE_WORKOUT_MSG = "SHARE_WORKOUT_MSG"; // {0} = push-ups of the workout
inline constexpr const char* SHARE_WORKOUT_MSG_TITLE = "SHARE_WORKOUT_MSG_TITLE";
inline constexpr const char* SHARE_HISTORY_MSG = "SHARE_HISTORY_MSG"; // {0} = workouts done, {1} = push-ups done
inline constexpr const char* SHARE_HISTORY_MSG_TITLE = "SHARE_HISTORY_MSG_TITLE";
inline constexpr const char* NO_INTERNET = "NO_INTERNET";
inline constexpr const char* TWITTER_NOT_AVAILABLE = "TWITTER_NOT_AVAILABLE";
inline constexpr const char* TWITTER_FAILED = "TWITTER_FAILED";
inline constexpr const char* TWITTER_SUCCESS = "TWITTER_SUCCESS";
inline constexpr const char* OTHER_NOT_AVAILABLE = "OTHER_NOT_AVAILABLE";
// The desktop's share sheet and post composer
inline constexpr const char* SAVE_PICTURE = "SAVE_PICTURE";
inline constexpr const char* COPY_TEXT = "COPY_TEXT";
inline constexpr const char* SEND_EMAIL = "SEND_EMAIL";
inline constexpr const char* POST_IT = "POST_IT";
inline constexpr const char* CLOSE = "CLOSE";
inline constexpr const char* PICTURE_SAVED = "PICTURE_SAVED"; // {0} = the saved file
inline constexpr const char* PICTURE_NOT_SAVED = "PICTURE_NOT_SAVED";
inline constexpr const char* TEXT_COPIED = "TEXT_COPIED";
inline constexpr const char* TEXT_NOT_COPIED = "TEXT_NOT_COPIED";
inline constexpr const char* MAIL_NOT_OPENED = "MAIL_NOT_OPENED";
inline constexpr const char* POST_OPENED = "POST_OPENED"; // {0} = the saved picture
inline constexpr const char* POST_OPENED_NO_PICTURE = "POST_OPENED_NO_PICTURE";
// The reminders panel's calendar file
inline constexpr const char* ADD_TO_CALENDAR = "ADD_TO_CALENDAR";
inline constexpr const char* CALENDAR_SAVED = "CALENDAR_SAVED"; // {0} = the saved file
inline constexpr const char* CALENDAR_NOT_SAVED = "CALENDAR_NOT_SAVED";
inline constexpr const char* SECONDS_X = "SECONDS_X";

// A workout that cannot start
inline constexpr const char* TRAINER_NOT_AVAILABLE = "TRAINER_NOT_AVAILABLE";
// The one offer to count push-ups with a camera that was found.
inline constexpr const char* CAMERA_COUNTING_OFFER = "CAMERA_COUNTING_OFFER";

// Display names of the trainers: the keys are the trainer names, held by "en_US" and "he_IL" only.
inline constexpr const char* TRAINER_EZO = "Ezo";
inline constexpr const char* TRAINER_MABE = "Mabe";
inline constexpr const char* TRAINER_KESTIN = "Kestin";
inline constexpr const char* TRAINER_LUNET = "Lunet";
inline constexpr const char* TRAINER_DOVKA = "Dovka";
inline constexpr const char* TRAINER_TELM = "Telm";

// The trainer screen's button label: passed as a key, held by no locale file, so it reads "GO" everywhere.
inline constexpr const char* GO = "GO";

// A workout the disk did not take: why, in the message box shown once.
inline constexpr const char* WORKOUT_NOT_SAVED_DISK_FULL = "WORKOUT_NOT_SAVED_DISK_FULL";
inline constexpr const char* WORKOUT_NOT_SAVED_READ_ONLY = "WORKOUT_NOT_SAVED_READ_ONLY";
inline constexpr const char* WORKOUT_NOT_SAVED = "WORKOUT_NOT_SAVED";

// The settings screen's export and import of the history.
inline constexpr const char* EXPORT_HISTORY = "EXPORT_HISTORY";
inline constexpr const char* IMPORT_HISTORY = "IMPORT_HISTORY";
inline constexpr const char* HISTORY_EXPORTED = "HISTORY_EXPORTED"; // {0} = the saved file
inline constexpr const char* HISTORY_NOT_EXPORTED = "HISTORY_NOT_EXPORTED";
inline constexpr const char* NO_WORKOUTS_EXPORT = "NO_WORKOUTS_EXPORT";
inline constexpr const char* NO_HISTORY_FILES = "NO_HISTORY_FILES"; // {0} = the folder looked in
inline constexpr const char* IMPORT_SUMMARY = "IMPORT_SUMMARY"; // {0} = new workouts, {1} = first day, {2} = last day
inline constexpr const char* IMPORT_NOTHING_NEW = "IMPORT_NOTHING_NEW";
inline constexpr const char* IMPORT_SKIPPED = "IMPORT_SKIPPED"; // {0} = rows, {1} = their line numbers
inline constexpr const char* IMPORT_CONFIRM = "IMPORT_CONFIRM";
inline constexpr const char* IMPORT_TOO_LARGE = "IMPORT_TOO_LARGE"; // {0} = megabytes, {1} = rows
inline constexpr const char* IMPORT_NOT_READ = "IMPORT_NOT_READ";
inline constexpr const char* IMPORT_DONE = "IMPORT_DONE"; // {0} = workouts added

// The history chart's legend.
inline constexpr const char* CHART_PLANNED = "CHART_PLANNED";
inline constexpr const char* CHART_NEXT_PLANNED = "CHART_NEXT_PLANNED";
// The history screen's workout list.
inline constexpr const char* DELETE_WORKOUT = "DELETE_WORKOUT";
inline constexpr const char* DELETE_WORKOUT_MSG = "DELETE_WORKOUT_MSG";

// Every key above that each locale file holds (trainer names and GO aside).
inline constexpr std::array<const char*, 119> ALL = {
    NEXT, BACK, YES, NO, OK, SHARE, REST, DAYS, LANGUAGE_NAME, LANGUAGE, CHOOSE_TRAINER, WORKOUT, FREESTYLE,
    YOUR_NEXT_WORKOUT, QUIT_APP, DAY, REPS, PAUSE, SKIP, SELFIE, SELFIES_END_WORKOUT, FREESTYLE_HELP, WAYS_DO_PUSHUPS,
    PLACE_BOOK, PLACE_PHONE, DO_3_PUSHUPS, DO_AS_MANY_AS_YOU_CAN, YOU_DID_X_PUSHUPS, EASY, NORMAL, OR, CLICK_NEXT,
    COMPLETED, PUSHUPS, WORKOUT_GOOD, SHARE_SELFIES, SHARE_RESULTS, PREV_WORKOUTS, SWIPE_SELFIES, LIKE_APP_MSG,
    RATE_APP_MSG, GENERAL_STATS_TITLE, WORKOUTS, TOTAL, AVERAGE, NO_WORKOUTS_YET, BAD_SUMMARY, NOT_BAD_SUMMARY,
    GOOD_SUMMARY, GREAT_SUMMARY, YOU_PERFORMED_2_WEEKS, NO_WORKOUTS_SHARE, WORKOUT_REMINDERS, REMINDERS_HELP,
    DONT_REMIND, EVERY, ONE_DAY, SET_REMINDER_TIME, SETTINGS, REMINDERS, REST_TIME, EVERY_DAY, EVERY_X_DAYS, MONDAY,
    TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY, SUNDAY, REMINDER_MSG, OTHER_APPS, SHARE_WORKOUT_MSG,
    SHARE_WORKOUT_MSG_TITLE, SHARE_HISTORY_MSG, SHARE_HISTORY_MSG_TITLE, NO_INTERNET, TWITTER_NOT_AVAILABLE,
    TWITTER_FAILED, TWITTER_SUCCESS, OTHER_NOT_AVAILABLE, TRAINER_NOT_AVAILABLE, SAVE_PICTURE, COPY_TEXT, SEND_EMAIL,
    POST_IT, CLOSE, PICTURE_SAVED, PICTURE_NOT_SAVED, TEXT_COPIED, TEXT_NOT_COPIED, MAIL_NOT_OPENED, POST_OPENED,
    POST_OPENED_NO_PICTURE, CAMERA_COUNTING_OFFER, ADD_TO_CALENDAR, CALENDAR_SAVED, CALENDAR_NOT_SAVED,
    WORKOUT_NOT_SAVED_DISK_FULL, WORKOUT_NOT_SAVED_READ_ONLY, WORKOUT_NOT_SAVED, EXPORT_HISTORY, IMPORT_HISTORY,
    HISTORY_EXPORTED, HISTORY_NOT_EXPORTED, NO_WORKOUTS_EXPORT, NO_HISTORY_FILES, IMPORT_SUMMARY, IMPORT_NOTHING_NEW,
    IMPORT_SKIPPED, IMPORT_CONFIRM, IMPORT_TOO_LARGE, IMPORT_NOT_READ, IMPORT_DONE, SECONDS_X, CHART_PLANNED, CHART_NEXT_PLANNED,
    DELETE_WORKOUT, DELETE_WORKOUT_MSG
};
// Keys read for a count (Localer::getCountStr), with plural forms beside them ("DAYS.one", "DAYS.few").
// Every file gives the first two a form for each category its language has; the others have forms
// where the language needs them.
inline constexpr std::array<const char*, 8> COUNTED = {
    DAYS, EVERY_X_DAYS, REPS, YOU_DID_X_PUSHUPS, SHARE_WORKOUT_MSG, WORKOUTS, PUSHUPS, SECONDS_X};
inline constexpr size_t COUNTED_IN_EVERY_FILE = 2;
// Keys read with a number after them (Localer::getNumberedStr); a text may hold {0} to place it.
inline constexpr std::array<const char*, 1> NUMBERED = {DAY};
inline constexpr std::array<const char*, 6> TRAINER_NAMES = {TRAINER_EZO, TRAINER_MABE, TRAINER_KESTIN,
                                                           TRAINER_LUNET, TRAINER_DOVKA, TRAINER_TELM};
// Each language's own name, under its locale code: in "en_US" only; no screen looks them up.
inline constexpr std::array<const char*, 14> LANGUAGE_NAMES = {"en_US", "he_IL", "it_IT", "zh_CN", "zh_TW",
                                                             "es_ES", "fr_FR", "ru_RU", "de_DE", "pt_BR",
                                                             "ja_JP", "tr_TR", "cs_CZ", "pl_PL"};

} // namespace TextKeys

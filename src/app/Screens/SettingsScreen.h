#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Screens/Screen.h"

namespace engine {
class ListPicker;
class Quad;
class Sprite;
} // namespace engine
class GUIButton;
class LocaleTextField;
class SettingsButton;

// The app's three settings as tiles on the left half: the reminders (a summary; opens the reminders
// screen), the interface language (each touch the next one) and the rest time (a list of choices);
// on the right half the history's export and import tiles over the maker's other apps. Everything is
// stored the moment it is chosen.
class SettingsScreen : public Screen {
public:
    static constexpr const char* ICON_REMINDERS = "assets/iconReminders.png";
    static constexpr const char* ICON_REST_TIME = "assets/iconRestTime.png";
    // A language is not a country: the language tile shows a speech icon and the language's own name,
    // no flag.
    static constexpr const char* ICON_LANGUAGE = "assets/iconLanguage.png";
    static constexpr std::array<const char*, 7> arrDays = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                                           "FRIDAY", "SATURDAY", "SUNDAY"};
    // "5", "10" … "90".
    static const std::vector<std::string>& restItems();
    // A rest time in seconds as the tile and the picker show it, with its unit ("15 s"); other texts unchanged.
    static std::string restTimeText(const std::string& seconds);

    SettingsScreen();
    ~SettingsScreen() override;

    void animateIn() override;
    void animateOut() override;
    void handleBack();
    void handleReminders();
    void handleLanguage();
    void handleRestTime();
    void setReminders();
    void setLanguage();
    // Writes the done workouts as a dated CSV file into the documents folder and says where.
    void handleExportHistory();
    // Offers the .csv and .his files of the documents folder, newest first, then importFile.
    void handleImportHistory();
    // Reads `file` and shows what it would add; nothing is taken until the user says Yes.
    void importFile(const std::filesystem::path& file);

    // The reminders summary for the settings model's current choice.
    static std::string remindersSummary();

    const std::shared_ptr<SettingsButton>& btnReminders() const { return _btnReminders; }
    const std::shared_ptr<SettingsButton>& btnLanguage() const { return _btnLanguage; }
    const std::shared_ptr<SettingsButton>& btnRestTime() const { return _btnRestTime; }
    const std::shared_ptr<SettingsButton>& btnExportHistory() const { return _btnExport; }
    const std::shared_ptr<SettingsButton>& btnImportHistory() const { return _btnImport; }
    std::shared_ptr<engine::ListPicker> picker() const { return _picker.lock(); }

private:
    void buildOtherApps();

    std::shared_ptr<SettingsButton> _btnReminders, _btnLanguage, _btnRestTime, _btnExport, _btnImport;
    std::shared_ptr<engine::Sprite> _otherApps;
    std::shared_ptr<LocaleTextField> _otherAppsTitle;
    std::vector<std::shared_ptr<GUIButton>> _otherAppButtons;
    std::weak_ptr<engine::ListPicker> _picker;
};

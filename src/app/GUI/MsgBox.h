#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Quad;
class Sprite;
} // namespace engine

class GUIButton;
class LocaleTextField;

// The app's one modal dialog: a white box over the dimmed screen with a localised message and Yes and
// No, a single OK, or no button. Showing it again replaces what it showed, pending answer included.
// Class-wide operations over one box kept in the app context.
class MsgBox {
public:
    static constexpr int MODE_CENTER = 0;
    static constexpr int MODE_BUTTONLESS = 3;
    using Answer = std::function<void(bool)>;

    MsgBox();
    static MsgBox& getInst();

    // On top of everything on the stage. `msg` is a text key or a finished text. `func` gets true for
    // Yes or OK and false for No; one pending from an earlier show is dropped uncalled. `yesNo` false
    // shows one OK button; MODE_BUTTONLESS shows none (the owner removes the box).
    static void show(const std::string& msg, Answer func = {}, bool yesNo = true, int mode = MODE_CENTER);
    // Takes the box off the screen without answering.
    static void removeBox();
    static bool visible();

    const std::shared_ptr<engine::Sprite>& layer() const { return _layer; }
    const std::shared_ptr<engine::Quad>& box() const { return _box; }
    const std::shared_ptr<LocaleTextField>& txtField() const { return _txtField; }
    const std::shared_ptr<GUIButton>& btnYes() const { return _btnYes; }
    const std::shared_ptr<GUIButton>& btnNo() const { return _btnNo; }

private:
    void doShow(const std::string& msg, Answer func, bool yesNo, int mode);
    void layout(bool yesNo, int mode);
    void answer(bool value);

    std::shared_ptr<engine::Sprite> _layer;
    std::shared_ptr<engine::Quad> _dim, _box;
    std::shared_ptr<LocaleTextField> _txtField;
    std::shared_ptr<GUIButton> _btnYes, _btnNo;
    Answer _pending;
};

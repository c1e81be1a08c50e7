#pragma once
#include <memory>
#include <string>

#include "platform/ShareService.h"

namespace engine {
class Quad;
class Sprite;
} // namespace engine
class GUIButton;
class LocaleTextField;

// The desktop's share sheet, drawn by the app over the dimmed screen: save the picture into the
// user's pictures folder, copy the text, write an e-mail, or post it; a line under the buttons says
// what happened (where the picture went). Close takes it away. One for the app, in the app context.
class ShareSheet {
public:
    ShareSheet();
    static ShareSheet& getInst();

    static void show(const platform::ShareRequest& request);
    static void close();
    static bool visible();

    const std::shared_ptr<engine::Sprite>& layer() const { return _layer; }
    const std::shared_ptr<LocaleTextField>& status() const { return _txtStatus; }
    const platform::ShareRequest& request() const { return _request; }

private:
    void doShow(const platform::ShareRequest& request);
    void layout();
    void setStatus(const std::string& displayText);
    void save();
    void copy();
    void mail();
    void post();

    platform::ShareRequest _request;
    std::shared_ptr<engine::Sprite> _layer;
    std::shared_ptr<engine::Quad> _dim, _box;
    std::shared_ptr<LocaleTextField> _txtTitle, _txtText, _txtStatus;
    std::shared_ptr<GUIButton> _btnSave, _btnCopy, _btnMail, _btnPost, _btnClose;
};

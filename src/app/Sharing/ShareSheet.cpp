#include "Sharing/ShareSheet.h"

#include <algorithm>

#include "AppContext.h"
#include "GUI/CommonAssets.h"
#include "GUI/DisplayHub.h"
#include "GUI/GUIButton.h"
#include "GUI/LocaleTextField.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Sharing/ExportHandler.h"
#include "Utils/Standards.h"
#include "engine/Quad.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ShareUrls.h"

namespace {
constexpr float kDimAlpha = 0.6f;
constexpr uint32_t kTextColor = 0x334858;

platform::ShareService& service() {
    return AppContext::current().platform().share();
}

// A shared text shown as the interface shows its texts: in Hebrew each line with Hebrew in it is
// reversed for display, while lines of Latin only (the web address and hashtag) stay as they read.
std::string displayText(const std::string& text) {
    if (Localer::getInstance().getLocale() != "he_IL") return text;
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        const bool latinOnly = std::all_of(line.begin(), line.end(), [](char c) { return (unsigned char)c < 0x80; });
        if (start > 0) out += '\n';
        out += latinOnly ? line : Localer::reverseText(line);
        start = end + 1;
    }
    return out;
}

std::shared_ptr<GUIButton> makeButton(const char* face, const char* label, const char* name) {
    auto button = std::make_shared<GUIButton>(face, label);
    button->setName(name);
    return button;
}
} // namespace

ShareSheet::ShareSheet() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    _layer = std::make_shared<engine::Sprite>();
    _layer->setName("shareSheet");
    _dim = std::make_shared<engine::Quad>(w, h, 0x000000);
    _dim->setAlpha(kDimAlpha); // the screen below gets no touch while the sheet is up
    _layer->addChild(_dim);
    _box = std::make_shared<engine::Quad>(w * 0.6f, h * 0.86f, 0xFFFFFF);
    _layer->addChild(_box);
    const std::string& font = Standards::TXT_FONT_FAMILY();
    auto makeText = [&](float height, int size, const char* name) {
        auto field = std::make_shared<LocaleTextField>(_box->width() * 0.9f, height, "", font, size, kTextColor);
        field->setName(name);
        field->setWordWrap(true);
        field->setAutoScale(true);
        field->setTouchable(false);
        _layer->addChild(field);
        return field;
    };
    _txtTitle = makeText(h * 0.1f, Standards::FONT_SIZE_MEDIUM() * 2, "shareTitle");
    _txtText = makeText(h * 0.16f, Standards::FONT_SIZE_MEDIUM(), "shareText");
    _txtStatus = makeText(h * 0.12f, Standards::FONT_SIZE_MEDIUM(), "shareStatus");
    _btnSave = makeButton(CommonAssets::BTN_MAIN, TextKeys::SAVE_PICTURE, "shareSave");
    _btnCopy = makeButton(CommonAssets::BTN_MAIN, TextKeys::COPY_TEXT, "shareCopy");
    _btnMail = makeButton(CommonAssets::BTN_MAIN, TextKeys::SEND_EMAIL, "shareMail");
    _btnPost = makeButton(CommonAssets::BTN_MAIN, TextKeys::POST_IT, "sharePost");
    _btnClose = makeButton(CommonAssets::NO, TextKeys::CLOSE, "shareClose");
    _btnSave->addEventListener(GUIButton::CLICK_EVENT, [this](engine::Event&) { save(); });
    _btnCopy->addEventListener(GUIButton::CLICK_EVENT, [this](engine::Event&) { copy(); });
    _btnMail->addEventListener(GUIButton::CLICK_EVENT, [this](engine::Event&) { mail(); });
    _btnPost->addEventListener(GUIButton::CLICK_EVENT, [this](engine::Event&) { post(); });
    _btnClose->addEventListener(GUIButton::CLICK_EVENT, [](engine::Event&) { close(); });
    for (const auto& button : {_btnSave, _btnCopy, _btnMail, _btnPost, _btnClose})
        _layer->addChild(button);
}

ShareSheet& ShareSheet::getInst() {
    return AppContext::current().instance<ShareSheet>();
}

void ShareSheet::show(const platform::ShareRequest& request) {
    getInst().doShow(request);
}

void ShareSheet::close() {
    getInst()._layer->removeFromParent();
}

bool ShareSheet::visible() {
    return getInst()._layer->parent() != nullptr;
}

void ShareSheet::doShow(const platform::ShareRequest& request) {
    _request = request;
    // The texts arrive in reading order.
    _txtTitle->setText(displayText(request.subject));
    _txtText->setText(displayText(request.text));
    for (auto& field : {_txtTitle, _txtText, _txtStatus})
        field->setFontName(Standards::TXT_FONT_FAMILY());
    // One label size for the four actions: the one the longest label shrinks to.
    int size = Standards::FONT_SIZE_XX_LARGE();
    for (auto& button : {_btnSave, _btnCopy, _btnMail, _btnPost, _btnClose}) {
        button->label()->setFontSize(Standards::FONT_SIZE_XX_LARGE());
        button->label()->setText(button->label()->locStr());
        if (button != _btnClose) size = std::min(size, button->label()->renderedFontSize());
    }
    for (auto& button : {_btnSave, _btnCopy, _btnMail, _btnPost})
        button->label()->setFontSize(size);
    _btnSave->setVisible(!request.picture.empty());
    setStatus("");
    layout();
    if (!DisplayHub::addOnTop(_layer)) platform::debugLog("ShareSheet: no stage to show the sheet on");
}

void ShareSheet::layout() {
    const float w = float(Standards::WIDTH()), h = float(Standards::HEIGHT());
    const float bw = _box->width(), bh = _box->height();
    _box->setPosition((w - bw) / 2, (h - bh) / 2);
    const float left = _box->x(), top = _box->y();
    const float inset = bw * 0.05f;
    _txtTitle->setPosition(left + inset, top + inset / 2);
    _txtText->setPosition(left + inset, _txtTitle->y() + _txtTitle->height());
    // Two rows of two actions, then the status line, then Close.
    const float gap = float(Standards::MARGIN());
    const float cell = (bw - 2 * inset - gap) / 2;
    float y = _txtText->y() + _txtText->height() + gap;
    int i = 0;
    float rowHeight = 0;
    for (auto& button : {_btnSave, _btnCopy, _btnMail, _btnPost}) {
        if (button->faceWidth() > 0) button->setScale(cell / button->faceWidth());
        button->setX(left + inset + float(i % 2) * (cell + gap));
        button->setY(y + float(i / 2) * (button->height() + gap));
        rowHeight = button->height();
        ++i;
    }
    _txtStatus->setPosition(left + inset, y + 2 * (rowHeight + gap));
    // Close fills what is left at the bottom of the box.
    const float closeTop = _txtStatus->y() + _txtStatus->height();
    const float closeHeight = std::max(1.0f, top + bh - inset / 2 - closeTop);
    if (_btnClose->faceHeight() > 0)
        _btnClose->setScale(std::min(cell * 0.6f / _btnClose->faceWidth(), closeHeight / _btnClose->faceHeight()));
    _btnClose->setX(left + (bw - _btnClose->width()) / 2);
    _btnClose->setY(closeTop + (closeHeight - _btnClose->height()) / 2);
}

void ShareSheet::setStatus(const std::string& shown) {
    _txtStatus->setText(shown);
}

void ShareSheet::save() {
    const std::filesystem::path saved = service().savePicture(_request.picture);
    if (saved.empty())
        setStatus(Localer::getInstance().getStr(TextKeys::PICTURE_NOT_SAVED));
    else
        setStatus(Localer::getInstance().getStr(TextKeys::PICTURE_SAVED, {saved.string()}));
}

void ShareSheet::copy() {
    const bool copied = service().copyText(_request.text);
    setStatus(Localer::getInstance().getStr(copied ? TextKeys::TEXT_COPIED : TextKeys::TEXT_NOT_COPIED));
}

void ShareSheet::mail() {
    // Only the mail program's opening is known; what is sent is the user's business.
    if (!service().openUrl(platform::ShareUrls::mailto(_request.subject, _request.text)))
        setStatus(Localer::getInstance().getStr(TextKeys::MAIL_NOT_OPENED));
    else
        setStatus("");
}

void ShareSheet::post() {
    std::string text = _request.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    const platform::SharePicture picture = _request.picture;
    close();
    ExportHandler::openComposer(text, picture);
}

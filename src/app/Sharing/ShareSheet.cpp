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
// A button a fingertip covers: 48 CSS px (about 9 mm) on a phone held sideways, whose short side is
// 360 CSS px or more; on the stage, which is laid out in proportion, 13.5 % of its height.
constexpr float kFingertipShare = 0.135f;
// The box's share of the stage, and how far it grows when its buttons need the room.
constexpr float kBoxWidthShare = 0.6f, kBoxHeightShare = 0.86f, kBoxMostShare = 0.96f;
// The texts' shares of the stage's height, shrunk together (to half at most) when still short of room.
constexpr float kTitleShare = 0.1f, kTextShare = 0.16f, kStatusShare = 0.12f, kTextsLeastScale = 0.5f;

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
    _box = std::make_shared<engine::Quad>(w * kBoxWidthShare, h * kBoxHeightShare, 0xFFFFFF);
    _box->setName("shareBox");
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
    _txtTitle = makeText(h * kTitleShare, Standards::FONT_SIZE_MEDIUM() * 2, "shareTitle");
    _txtText = makeText(h * kTextShare, Standards::FONT_SIZE_MEDIUM(), "shareText");
    _txtStatus = makeText(h * kStatusShare, Standards::FONT_SIZE_MEDIUM(), "shareStatus");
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

// Only detaches the layer. The sheet and its last request remain for the next showing.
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
    const float finger = h * kFingertipShare;
    const float gap = float(Standards::MARGIN());
    const float faceW = _btnSave->faceWidth(), faceH = _btnSave->faceHeight();
    // Wide enough for two actions a fingertip high side by side (narrow stages need more than 60 %).
    float bw = w * kBoxWidthShare;
    if (faceW > 0 && faceH > 0) bw = std::min(w * kBoxMostShare, std::max(bw, (2 * finger * faceW / faceH + gap) / 0.9f));
    const float inset = bw * 0.05f;
    const float cell = (bw - 2 * inset - gap) / 2;
    const float actionHeight = faceW > 0 ? faceH * cell / faceW : 0;
    // From the top: title, text, two rows of two actions, the status line, then Close in what is
    // left. Close gets a fingertip's height: the box grows first, then the texts give room.
    const float fixed = inset + 3 * gap + 2 * actionHeight;
    const float texts = h * (kTitleShare + kTextShare + kStatusShare);
    float bh = std::max(h * kBoxHeightShare, std::min(h * kBoxMostShare, fixed + texts + finger));
    const float textScale = std::clamp((bh - fixed - finger) / texts, kTextsLeastScale, 1.0f);
    _box->setWidth(bw);
    _box->setHeight(bh);
    _box->setPosition((w - bw) / 2, (h - bh) / 2);
    const float left = _box->x(), top = _box->y();
    for (auto [field, share] : {std::pair{_txtTitle, kTitleShare}, {_txtText, kTextShare}, {_txtStatus, kStatusShare}}) {
        field->setWidth(bw * 0.9f);
        field->setHeight(h * share * textScale);
    }
    _txtTitle->setPosition(left + inset, top + inset / 2);
    _txtText->setPosition(left + inset, _txtTitle->y() + _txtTitle->height());
    float y = _txtText->y() + _txtText->height() + gap;
    int i = 0;
    for (auto& button : {_btnSave, _btnCopy, _btnMail, _btnPost}) {
        if (faceW > 0) button->setScale(cell / faceW);
        button->setX(left + inset + float(i % 2) * (cell + gap));
        button->setY(y + float(i / 2) * (actionHeight + gap));
        ++i;
    }
    _txtStatus->setPosition(left + inset, y + 2 * (actionHeight + gap));
    const float closeTop = _txtStatus->y() + _txtStatus->height();
    const float closeHeight = std::max(1.0f, top + bh - inset / 2 - closeTop);
    if (_btnClose->faceHeight() > 0) {
        const float fits = std::min(cell * 0.6f / _btnClose->faceWidth(), closeHeight / _btnClose->faceHeight());
        _btnClose->setScale(std::max(fits, std::min(finger, closeHeight) / _btnClose->faceHeight()));
    }
    _btnClose->setX(left + (bw - _btnClose->width()) / 2);
    _btnClose->setY(closeTop + (closeHeight - _btnClose->height()) / 2);
}

void ShareSheet::setStatus(const std::string& shown) {
    _txtStatus->setText(shown);
}

// An empty path means the picture was not written. Otherwise the status names the place, so the
// user can find the file.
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

// Line breaks become spaces, which turns the form made by sheetText into the one-line form of
// postText.
void ShareSheet::post() {
    std::string text = _request.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    // Text and picture are copied out first, so the composer does not depend on _request, which
    // another showing may replace.
    const platform::SharePicture picture = _request.picture;
    close();
    ExportHandler::openComposer(text, picture);
}

/*
 * Shows the push selfies in a framed card and turns the page on show into one picture for sharing.
 * The constructor takes the frame picture's size, in which the whole layout is measured, and adds
 * the two buttons. setImage builds gallery, strip and caption on its first call and updates
 * caption and pictures on each call. A click runs shareWorkouts, which has finalBitmapData rebuild
 * the card off screen without the buttons and render it; before the first setImage that picture is
 * empty.
 */
#include "GUI/SelfieSprite.h"

#include <algorithm>
#include <cmath>

#include "Exercising/WorkoutManager.h"
#include "GUI/GUIButton.h"
#include "GUI/PictureCache.h"
#include "GUI/SelfieGallery.h"
#include "GUI/SpecialTextField.h"
#include "Localization/TextKeys.h"
#include "Services/Analyticer.h"
#include "Sharing/ExportHandler.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "platform/Log.h"

namespace {
std::string caption(int pushups) {
    // The same English sentence in every interface language.
    return "I just did " + std::to_string(pushups) + " push ups!";
}
} // namespace

SelfieSprite::SelfieSprite(RendererSource renderer) : _renderer(std::move(renderer)) {
    setName("sprSelfie");
    // The size must be settled before makeBackground and the button layout use it. Without the
    // picture the member defaults of 1000 × 760 stay, and the plain quad takes that size.
    if (auto texture = PictureCache::get(BG)) {
        _bgWidth = texture->width();
        _bgHeight = texture->height();
    } else {
        platform::debugLog(std::string("SelfieSprite: no card picture ") + BG + ", a plain frame instead");
    }
    _bg = makeBackground();
    addChild(_bg);

    // trunc(760 / 5.5) gives 138 for the default height. setImage repeats this formula when it
    // sizes the gallery, so change both together.
    const float buttonHeight = std::trunc(_bgHeight / 5.5f);
    auto makeButton = [&](const char* picture, const char* name, const char* type) {
        auto button = std::make_shared<GUIButton>(picture);
        button->setName(name);
        if (button->faceHeight() > 0) AuxiliaryFuncs::setHeight(*button, buttonHeight);
        // The listener runs long after this call, so it captures a string of its own.
        const std::string channel = type;
        button->addEventListener(
            GUIButton::CLICK_EVENT, [this, channel](engine::Event&) { shareWorkouts(channel); }, this);
        addChild(button);
        return button;
    };
    _btnFacebook = makeButton(BTN_SHARE, "btnCardShare", ExportHandler::SHARE_OTHERS);
    _btnTweet = makeButton(BTN_POST, "btnCardPost", ExportHandler::SHARE_PIC_TWITTER);
    // Two equally wide buttons get three equal gaps: on a card of 1000 with buttons of 350, m is
    // 100 and they start at 100 and 550.
    const float m = (_bgWidth - 2 * _btnFacebook->width()) / 3;
    const float y = _bgHeight + float(Standards::DOUBLE_MARGIN());
    _btnFacebook->setPosition(m, y);
    _btnTweet->setPosition(_bgWidth - m - _btnTweet->width(), y);
}

std::shared_ptr<engine::DisplayObject> SelfieSprite::makeBackground() const {
    // A new object on each call, so finalBitmapData can put a background into its own card and
    // leave _bg on display.
    if (auto texture = PictureCache::get(BG)) return std::make_shared<engine::Image>(texture);
    return std::make_shared<engine::Quad>(_bgWidth, _bgHeight, 0xFFFFFF);
}

void SelfieSprite::setImage(int pushups) {
    // Gallery, strip and caption are created together, so an existing gallery means the other two
    // exist as well; finalBitmapData relies on that.
    if (!_selfieGallery) {
        const double buttonHeight = std::trunc(_bgHeight / 5.5f);
        // Inside the frame: a wide card would otherwise give the gallery its whole width, and the
        // frame would show on one side only.
        const auto size =
            AuxiliaryFuncs::getFitCustomSize(Standards::WIDTH(), Standards::HEIGHT(), _bgWidth * (1 - 2 * FRAME_SIDE),
                                             _bgHeight - buttonHeight - 1.6 * Standards::DOUBLE_MARGIN());
        const float gw = std::trunc(float(size.width)), gh = std::trunc(float(size.height));
        const float inset = std::trunc((_bgWidth - gw) / 2);
        _selfieGallery = std::make_shared<SelfieGallery>(gw, gh);
        _selfieGallery->setPosition(inset, std::trunc(0.8f * inset));
        addChild(_selfieGallery);

        // The strip fills the room below the gallery and stops one inset above the card's lower
        // edge. With a 900 × 500 gallery on a 1000 × 760 card, inset is 50 and the gallery's y is
        // 40, so the strip is 760 - 500 - 40 - 50 = 170 high and ends at 710.
        const float stripHeight = _bgHeight - gh - _selfieGallery->y() - inset;
        _titleBG = std::make_shared<engine::Quad>(gw, stripHeight, STRIP_COLOR);
        _titleBG->setName("selfieTitleBG");
        _titleBG->setPosition(_selfieGallery->x(), _selfieGallery->y() + gh);
        _titleBG->setTouchable(false);
        addChild(_titleBG);
        _txtTitle =
            std::make_shared<SpecialTextField>(gw, stripHeight, "", SHARED_CAPTION_FONT, CAPTION_SIZE, CAPTION_COLOR);
        _txtTitle->setName("selfieCaption");
        _txtTitle->setHAlign(engine::HAlign::Center);
        _txtTitle->setVAlign(engine::VAlign::Center);
        _txtTitle->setAutoScale(true);
        _txtTitle->setTouchable(false);
        _txtTitle->setPosition(_titleBG->x(), _titleBG->y());
        addChild(_txtTitle);
    }
    _txtTitle->setText(caption(pushups));
    // Needed on later calls too, when the gallery already exists; it also returns to the first
    // page.
    _selfieGallery->refresh();
}

void SelfieSprite::shareWorkouts(const std::string& type) {
    const std::string title = ExportHandler::sharedText(TextKeys::SHARE_WORKOUT_MSG_TITLE);
    const std::string msg =
        ExportHandler::sharedCountText(TextKeys::SHARE_WORKOUT_MSG, WorkoutManager::getInst().getWorkoutPushups());
    // The picture is composed at the moment of sharing, so it holds the page the user has swiped
    // to.
    ExportHandler::share(type, msg, title, finalBitmapData());
    Analyticer::getInst().trackEvent("Share", "SELFIE_OTHERS_Workout");
}

platform::SharePicture SelfieSprite::finalBitmapData() const {
    platform::SharePicture picture;
    if (!_selfieGallery) return picture;
    auto card = std::make_shared<engine::Sprite>();
    card->addChild(makeBackground());
    if (auto selfie = _selfieGallery->getSelfie()) {
        auto image = std::make_shared<engine::Image>(selfie);
        // Sized to the page, so the picture covers the same area of the card as the gallery does
        // on screen.
        image->setWidth(_selfieGallery->pageWidth());
        image->setHeight(_selfieGallery->pageHeight());
        image->setPosition(_selfieGallery->x(), _selfieGallery->y());
        card->addChild(image);
    }
    auto strip = std::make_shared<engine::Quad>(_titleBG->width(), _titleBG->height(), STRIP_COLOR);
    strip->setPosition(_titleBG->x(), _titleBG->y());
    card->addChild(strip);
    // Moved down by a margin, and ending with the strip: nothing hangs out of the card.
    const float margin = float(Standards::MARGIN());
    // The height is held at 1 or more, even when the strip is no higher than the margin.
    auto text =
        std::make_shared<SpecialTextField>(_txtTitle->boxWidth(), std::max(1.0f, _txtTitle->boxHeight() - margin),
                                           _txtTitle->text(), SHARED_CAPTION_FONT, SHARED_CAPTION_SIZE, CAPTION_COLOR);
    text->setHAlign(engine::HAlign::Center);
    text->setVAlign(engine::VAlign::Center);
    text->setAutoScale(true);
    text->setPosition(_txtTitle->x(), _txtTitle->y() + margin);
    card->addChild(text);

    // The picture is the card, exactly.
    const int w = int(std::round(_bgWidth)), h = int(std::round(_bgHeight));
    // Calling an empty std::function would throw, hence the test. A source that returns null leads
    // to the software renderer as well.
    engine::Renderer* renderer = _renderer ? _renderer() : nullptr;
    std::unique_ptr<engine::Renderer> own;
    if (!renderer) {
        own = engine::Renderer::createSoftware(w, h);
        renderer = own.get();
    }
    if (!renderer) return picture;
    picture.rgba = renderer->renderToPixels(*card, w, h);
    if (picture.rgba.empty()) {
        platform::debugLog("SelfieSprite: the share picture could not be drawn");
        return picture;
    }
    picture.width = w;
    picture.height = h;
    return picture;
}

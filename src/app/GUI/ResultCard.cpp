/*
 * Lays out a workout's result on a square card and renders it to pixels for sharing or saving.
 * build places everything as fractions of the card's side: a band with icon, name and date on top,
 * the trainer on the left, one or two figures on the right. compose runs build and draws the card
 * with the app's renderer, or with a software one when there is none. today only formats a date
 * text, which a caller can hand in as the content's date.
 */
#include "GUI/ResultCard.h"

#include <ctime>

#include "GUI/CommonAssets.h"
#include "GUI/PictureCache.h"
#include "GUI/SpecialTextField.h"
#include "Localization/Localer.h"
#include "Localization/TextKeys.h"
#include "Tapdown.h"
#include "Utils/Standards.h"
#include "engine/Image.h"
#include "engine/Quad.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "platform/Log.h"

namespace {
// Boxes and positions below are fractions of this side, so they follow SIZE; the font sizes are
// fixed numbers and do not.
constexpr float S = float(ResultCard::SIZE);
constexpr uint32_t FIGURE_COLOR = 0x334858; // as the finish screen's circles

// Centred both ways by default; the name and the date override the horizontal alignment
// afterwards.
std::shared_ptr<SpecialTextField> text(float w, float h, const std::string& shown, int size, uint32_t color) {
    auto field = std::make_shared<SpecialTextField>(w, h, shown, Standards::TXT_FONT_FAMILY(), size, color);
    field->setHAlign(engine::HAlign::Center);
    field->setVAlign(engine::VAlign::Center);
    field->setAutoScale(true);
    return field;
}

// An image fitted into the box, aspect kept, centred horizontally and standing on the box's bottom.
void fit(engine::Sprite& card, const std::shared_ptr<engine::Texture>& texture, float x, float y, float w, float h) {
    // A missing picture leaves its place empty and the card is still built. The size test also
    // keeps the divisions below from dividing by zero.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    auto image = std::make_shared<engine::Image>(texture);
    // The smaller ratio wins so that both sides fit: a 400 × 300 picture in a 96 × 96 box gets
    // 0.24, becomes 96 × 72 and moves down by 24.
    const float scale = std::min(w / texture->width(), h / texture->height());
    image->setScale(scale);
    image->setPosition(x + (w - texture->width() * scale) / 2, y + h - texture->height() * scale);
    card.addChild(image);
}
} // namespace

std::shared_ptr<engine::Sprite> ResultCard::build(const Content& content) {
    auto card = std::make_shared<engine::Sprite>();
    card->setName("resultCard");
    card->addChild(std::make_shared<engine::Quad>(S, S, 0xFFFFFF));
    // A band at the top with the app's icon and name.
    const float band = S * 0.15f;
    card->addChild(std::make_shared<engine::Quad>(S, band, CommonAssets::MAIN_BLUE));
    fit(*card, PictureCache::get(APP_ICON), S * 0.03f, band * 0.1f, band * 0.8f, band * 0.8f);
    auto name = text(S * 0.5f, band, "Tapdown", 64, 0xFFFFFF);
    name->setFontName("Lato-Regular");
    name->setHAlign(engine::HAlign::Left);
    name->setPosition(S * 0.03f + band, 0);
    card->addChild(name);
    auto date = text(S * 0.3f, band, content.date, 36, 0xFFFFFF);
    date->setHAlign(engine::HAlign::Right);
    date->setPosition(S * 0.67f, 0);
    card->addChild(date);

    // The trainer on the left, the figures on the right. An atlas frame carries the animation's
    // whole canvas around the figure: the figure alone is fitted.
    std::shared_ptr<engine::Texture> trainer = content.trainer;
    if (trainer && trainer->frame() && trainer->sharedBase())
        trainer = engine::Texture::fromBase(trainer->sharedBase(), trainer->region());
    fit(*card, trainer, S * 0.03f, band + S * 0.04f, S * 0.44f, S - band - S * 0.06f);
    const Localer& localer = Localer::getInstance();
    struct Figure {
        std::string value, label;
    };
    std::vector<Figure> figures;
    if (content.setsMode)
        figures.push_back({std::to_string(content.percent) + "%", localer.getStr(TextKeys::COMPLETED)});
    figures.push_back({std::to_string(content.pushups), localer.getStr(TextKeys::PUSHUPS)});
    // The push-ups are pushed in either mode, so the size is at least 1. On a side of 800 the top
    // is 160 and a slot is 600 high for one figure, 300 for two; of 300 the value takes 180, the
    // label 90, and 30 stay free.
    const float top = band + S * 0.05f, slot = (S - top - S * 0.05f) / float(figures.size());
    for (size_t i = 0; i < figures.size(); ++i) {
        const float y = top + float(i) * slot;
        auto value = text(S * 0.45f, slot * 0.6f, figures[i].value, 150, FIGURE_COLOR);
        value->setPosition(S * 0.52f, y);
        card->addChild(value);
        auto label = text(S * 0.45f, slot * 0.3f, figures[i].label, 50, FIGURE_COLOR);
        label->setPosition(S * 0.52f, y + slot * 0.6f);
        card->addChild(label);
    }
    return card;
}

platform::SharePicture ResultCard::compose(const Content& content) {
    platform::SharePicture picture;
    auto card = build(content);
    engine::Renderer* renderer = Tapdown::currentRenderer();
    // Owns the software renderer until the function returns, since the raw pointer beside it does
    // not keep it alive.
    std::unique_ptr<engine::Renderer> own;
    if (!renderer) {
        own = engine::Renderer::createSoftware(SIZE, SIZE);
        renderer = own.get();
    }
    if (!renderer) return picture;
    picture.rgba = renderer->renderToPixels(*card, SIZE, SIZE);
    if (picture.rgba.empty()) {
        platform::debugLog("ResultCard: the result picture could not be drawn");
        return picture;
    }
    // Set only once there are pixels; the failure paths above leave both untouched.
    picture.width = picture.height = SIZE;
    return picture;
}

std::string ResultCard::today(long long epochMillis) {
    const std::time_t seconds = std::time_t(epochMillis / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Two digits, two digits and a four-digit year with their dots take ten characters plus the
    // terminator.
    char shown[16];
    std::strftime(shown, sizeof shown, "%d.%m.%Y", &local);
    return shown;
}

#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class Event;
class Image;
class Texture;
class Touch;
} // namespace engine

class LocaleTextField;

// A picture button with an optional localised label. It acts when a touch begins ("clicked" and the
// click sound); the face is centred on the button's origin so presses shrink it in place, while x and y
// read and write the top-left corner, as the layouts expect.
class GUIButton : public engine::Sprite {
public:
    static constexpr const char* CLICK_EVENT = "clicked";

    // `cls` is the face picture. `cls2`, `filterTouchOn` and `gfColor` are accepted and have no effect.
    // A `fontSize` of 0 means Standards::FONT_SIZE_XX_LARGE, shrunk to fit 80 % of the face.
    explicit GUIButton(const std::string& cls, const std::string& txt = {}, const std::string& cls2 = {},
                       bool filterTouchOn = true, uint32_t txtColor = 0xFFFFFF, uint32_t gfColor = 0, int fontSize = 0);

    // Sets the label's text key in the current text font family; a button without a label first gets
    // one (80 % of the face, FONT_SIZE_MEDIUM, black).
    void setText(const std::string& txt);
    // Moves the label from its centred place by fractions of the face size (whole pixels).
    void setTextOffset(double xx, double yy);
    // Keeps the label within the part of the face from `from` to `to` (fractions of its width), as for a
    // button that sticks out past the screen's edge: the label box is 80 % of that part, centred on it,
    // and the label shrinks to fit it.
    void setLabelArea(double from, double to);
    // Null until a text is given.
    const std::shared_ptr<LocaleTextField>& label() const { return _label; }
    bool isTouching() const { return _touching; }

    // The top-left corner; writing keeps the centre on a whole pixel.
    float x() const override;
    void setX(float value) override;
    float y() const override;
    void setY(float value) override;
    // The face's size as shown (the label never widens the button).
    float width() const override;
    void setWidth(float value) override;
    float height() const override;
    void setHeight(float value) override;
    // The face picture's own size (0 without a picture).
    float faceWidth() const;
    float faceHeight() const;

protected:
    virtual void pressBegan(const engine::Touch& touch);
    virtual void pressEnded(const engine::Touch& touch);
    void setFaceTexture(const std::shared_ptr<engine::Texture>& texture);
    const std::shared_ptr<engine::Texture>& faceTexture() const { return _faceTexture; }

private:
    void makeLabel(const std::string& txt, int fontSize, uint32_t color);
    void placeLabel();
    void onTouch(engine::Event& event);
    void release();

    std::shared_ptr<engine::Image> _face;
    std::shared_ptr<engine::Texture> _faceTexture;
    std::shared_ptr<LocaleTextField> _label;
    bool _touching = false;
    int _touchId = -1;
    double _offsetX = 0, _offsetY = 0;
    double _areaFrom = 0, _areaTo = 1;
};

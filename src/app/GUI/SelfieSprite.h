#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "platform/ShareService.h"

namespace engine {
class DisplayObject;
class Quad;
class Renderer;
} // namespace engine
class GUIButton;
class SelfieGallery;
class SpecialTextField;

// The share card of a workout with push selfies: a frame around the swipeable pictures, a caption with
// the push-ups under them, and two buttons below the frame that share the picture on show, composed
// with frame and caption: one through the share sheet, one as a post. Laid out in the frame picture's
// own pixels; the owner scales the whole card.
class SelfieSprite : public engine::Sprite {
public:
    static constexpr const char* BG = "assets/selfieCardBG.png";
    static constexpr const char* BTN_SHARE = "assets/btnCardShare.png";
    static constexpr const char* BTN_POST = "assets/btnCardPost.png";
    static constexpr uint32_t STRIP_COLOR = 0xDEEFFE;
    // The share of the card's width its frame keeps on each side of the picture.
    static constexpr float FRAME_SIDE = 0.03f;
    static constexpr uint32_t CAPTION_COLOR = 0x1A5753;
    static constexpr int CAPTION_SIZE = 40;
    static constexpr int SHARED_CAPTION_SIZE = 35;
    static constexpr const char* SHARED_CAPTION_FONT = "Lato-Regular";

    // The renderer the shared picture is drawn with (the app's, so the textures on show are at hand);
    // without one it is drawn on a software renderer of its own.
    using RendererSource = std::function<engine::Renderer*()>;
    explicit SelfieSprite(RendererSource renderer = {});

    // Builds the gallery and caption the first time; sets the caption and takes the current pictures.
    void setImage(int pushups);
    // Shares the composed picture on the channel `type` ("others" or "twPic").
    void shareWorkouts(const std::string& type);
    // The card as it is shared: frame, the picture on show, caption strip and caption; no buttons.
    platform::SharePicture finalBitmapData() const;

    float bgWidth() const { return _bgWidth; }
    float bgHeight() const { return _bgHeight; }
    const std::shared_ptr<SelfieGallery>& selfieGallery() const { return _selfieGallery; }
    const std::shared_ptr<SpecialTextField>& txtTitle() const { return _txtTitle; }
    const std::shared_ptr<engine::Quad>& titleBG() const { return _titleBG; }
    const std::shared_ptr<GUIButton>& btnFacebook() const { return _btnFacebook; }
    const std::shared_ptr<GUIButton>& btnTweet() const { return _btnTweet; }

private:
    std::shared_ptr<engine::DisplayObject> makeBackground() const;

    float _bgWidth = 1000, _bgHeight = 760;
    std::shared_ptr<engine::DisplayObject> _bg;
    std::shared_ptr<SelfieGallery> _selfieGallery;
    std::shared_ptr<engine::Quad> _titleBG;
    std::shared_ptr<SpecialTextField> _txtTitle;
    std::shared_ptr<GUIButton> _btnFacebook, _btnTweet;
    RendererSource _renderer;
};

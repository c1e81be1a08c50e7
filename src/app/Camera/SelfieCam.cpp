/*
 * Runs the timed selfies: opens the camera, shows its preview under a countdown and keeps the
 * pictures for later display. `snapPic` only raises a flag; the ticker's next look at the camera,
 * in `onFrameTime`, takes the frame, and `keep` queues its compression on a worker. `arrSelfies`
 * turns whatever a picture holds by then, JPEG or raw frame, into a texture. The pictures live in
 * `Shared`, a separate instance of the context, so they can be read without making a `SelfieCam`.
 * `setEnabled(true)` has to precede a countdown, since no frames are taken otherwise.
 */
#include "Camera/SelfieCam.h"


#include <string>

#include "AppContext.h"
#include "Tapdown.h"
#include "GUI/DisplayHub.h"
#include "Services/AppFonts.h"
#include "Utils/AuxiliaryFuncs.h"
#include "Camera/SelfieCamPicture.h"
#include "Camera/SelfieCamPreview.h"
#include "Services/Sounder.h"
#include "Utils/Standards.h"
#include "engine/Animatable.h"
#include "engine/GpuTexture.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "engine/Texture.h"
#include "engine/Tween.h"
#include "platform/Camera.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Timer.h"

// One kept picture: the camera frame until the worker has composed and compressed it, then the
// JPEG; the texture once someone has read the pictures.
struct SelfieCam::Kept {
    int width = 0, height = 0;
    uint64_t frameNumber = 0;
    std::shared_ptr<const platform::CameraFrame> source;
    std::vector<uint8_t> jpeg;
    std::shared_ptr<engine::Texture> texture;
};

// Looks at the camera once a frame while the camera is connected. Outlives nothing: the camera
// detaches it before it goes.
class SelfieCam::Ticker final : public engine::Animatable {
public:
    explicit Ticker(SelfieCam* owner) : _owner(owner) {}
    void advanceTime(double) override {
        if (_owner) _owner->onFrameTime();
    }
    // The juggler may still hold the ticker after its owner is gone; once detached it reports
    // itself finished.
    bool isFinished() const override { return _owner == nullptr; }
    void detach() { _owner = nullptr; }

private:
    SelfieCam* _owner;
};

// Pictures kept before this object exists, for example through `addSelfie`, are cleared here. When
// the context makes the camera, `shared()` gets its slot first at the latest here, so it is
// destroyed after the camera.
SelfieCam::SelfieCam(AppContext& context) : _context(context), _camera(context.platform().camera()) {
    shared().kept.clear();
    shared().arrSelfies.clear();
    setUp();
}

SelfieCam::~SelfieCam() {
    if (_ticker) _ticker->detach();
    _camera.setRunning(false);
}

SelfieCam& SelfieCam::getInst() {
    return AppContext::current().instance<SelfieCam>();
}
SelfieCam::Shared& SelfieCam::shared() {
    return AppContext::current().instance<Shared>();
}

bool SelfieCam::isAvailable() {
    // Asked before its turn after the first screen: the camera is opened now.
    if (!AppContext::current().hasInstance<SelfieCam>()) return shared().isAvailable;
    SelfieCam& cam = getInst();
    cam.openCamera();
    // A camera the user refused later (a browser asks when frames are first wanted) is gone.
    return shared().isAvailable && cam._camera.isOpen();
}

void SelfieCam::setUp() {
    _width = int(Standards::WIDTH());
    _height = int(Standards::HEIGHT());
    if (_width <= 0 || _height <= 0) {
        // `_cameraPending` stays false on this path, so `openCamera` does nothing and
        // `isAvailable` stays false.
        platform::debugLog("SelfieCam: no screen size yet");
        return;
    }
    platform::ImageCodec::init();
    _cameraPending = true;
    // Finding and opening the device takes milliseconds that the first screen need not wait for.
    if (!Tapdown::firstScreenPending()) {
        openCamera();
        return;
    }
    // Captures nothing: the instance is looked up when the callback runs, and `hasInstance` keeps
    // a late call from creating one.
    Tapdown::afterFirstScreen([] {
        if (AppContext::hasCurrent() && AppContext::current().hasInstance<SelfieCam>())
            SelfieCam::getInst().openCamera();
    });
}

void SelfieCam::openCamera() {
    if (!_cameraPending) return;
    // Lowered before the device is tried, so a camera that failed to open is not tried again each
    // time `isAvailable` asks.
    _cameraPending = false;
    // Asks for twice the screen's size: 2560 by 1440 on a 1280 by 720 screen.
    if (!_camera.open({2 * _width, 2 * _height, CAMERA_FPS})) return; // the camera logged why
    _preview = std::make_shared<SelfieCamPreview>(float(_width), float(_height));
    shared().isAvailable = true;
}

void SelfieCam::setEnabled(bool value) {
    if (!isAvailable() || value == _enabled) return;
    _enabled = value;
    _camera.setRunning(value);
    if (value) {
        if (!_ticker) _ticker = std::make_shared<Ticker>(this);
        DisplayHub::juggler().add(_ticker);
        return;
    }
    if (_ticker) DisplayHub::juggler().remove(_ticker);
    // The workout is over: a countdown still running ends without a picture, so none turns up in
    // the next workout.
    if (_timer) _timer->reset();
    _snap = false;
    _func = nullptr;
    if (_txtCount) _txtCount->removeFromParent();
    _preview->removeFromParent();
}

void SelfieCam::onFrameTime() {
    // Frames are only wanted while someone sees them or a picture is due; otherwise they stay in
    // the camera's one-frame buffer, replaced by newer ones.
    const bool showing = _preview && _preview->parent();
    if (!_enabled || (!showing && !_snap)) return;
    auto frame = _camera.takeFrame();
    // Without a new frame `_snap` stays set, and the next tick tries again.
    if (!frame) return;
    if (showing) _preview->showFrame(frame);
    if (_snap) {
        // Spent even if `keep` turns the frame down, so one request never gives two pictures.
        _snap = false;
        keep(frame);
    }
}

// Needs the camera enabled to have any effect. Two calls before the next frame give one picture,
// since the request is a flag and not a count.
void SelfieCam::snapPic() {
    if (!isAvailable()) return;
    _snap = true;
}

void SelfieCam::keep(const std::shared_ptr<const platform::CameraFrame>& frame) {
    if (!frame->drawable()) {
        platform::debugLog("SelfieCam: frame " + std::to_string(frame->number) + " cannot be drawn; no picture");
        return;
    }
    auto kept = std::make_shared<Kept>();
    kept->width = _width;
    kept->height = _height;
    kept->source = frame;
    kept->frameNumber = frame->number;
    // Added before the compression starts, so pictures stay in the order taken whichever worker
    // finishes first.
    shared().kept.push_back(kept);
    auto jpeg = std::make_shared<std::vector<uint8_t>>();
    const int w = _width, h = _height;
    // The worker writes only into `jpeg`, and the completion holds the picture weakly, so `reset`
    // can drop it while its compression is still running.
    std::weak_ptr<Kept> weak = kept;
    _context.platform().tasks().post(
        [frame, jpeg, w, h] {
            *jpeg = SelfieCamPicture::encodeJpeg(SelfieCamPicture::compose(*frame, w, h), w, h, JPEG_QUALITY);
        },
        [weak, jpeg] {
            auto k = weak.lock();
            if (!k) return; // reset meanwhile
            if (jpeg->empty()) {
                platform::debugLog("SelfieCam: the picture could not be compressed; kept as taken");
                return;
            }
            k->jpeg = std::move(*jpeg);
            // The raw frame is needed only until the JPEG exists. After a failed compression it
            // stays, and `arrSelfies` composes from it.
            k->source.reset();
        });
}

// Rebuilds the shared list on every call but makes each texture once. The returned reference is to
// that list, so a later call or `reset` changes what the caller sees. A picture that cannot be
// decoded is left out, which can make the list shorter than `numSelfies`.
const std::vector<std::shared_ptr<engine::Texture>>& SelfieCam::arrSelfies() {
    Shared& s = shared();
    s.arrSelfies.clear();
    for (const auto& k : s.kept) {
        if (!k->texture) {
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            if (!k->jpeg.empty()) {
                auto d = SelfieCamPicture::decodeJpeg(k->jpeg);
                rgba = std::move(d.rgba);
                w = d.width;
                h = d.height;
            } else if (k->source) {
                // Read before the worker finished: compose it here, once.
                rgba = SelfieCamPicture::compose(*k->source, k->width, k->height);
                w = k->width;
                h = k->height;
            }
            if (rgba.empty()) {
                platform::debugLog("SelfieCam: a kept picture cannot be decoded");
                continue;
            }
            auto base = engine::GpuTexture::create(nullptr, w, h, rgba.data());
            k->texture = engine::Texture::fromBase(base, {0, 0, float(w), float(h)}, std::nullopt, "selfie");
        }
        s.arrSelfies.push_back(k->texture);
    }
    return s.arrSelfies;
}

size_t SelfieCam::numSelfies() {
    return shared().kept.size();
}

// Pictures from `addSelfie` have no camera frame and appear as 0.
std::vector<uint64_t> SelfieCam::selfieFrameNumbers() {
    std::vector<uint64_t> out;
    for (const auto& k : shared().kept)
        out.push_back(k->frameNumber);
    return out;
}

// Counts reserved capacity, not used bytes. A picture weighs as much as its raw frame until the
// JPEG replaces it, and one from `addSelfie` counts as 0.
size_t SelfieCam::keptBytes() {
    size_t bytes = 0;
    for (const auto& k : shared().kept)
        bytes += k->jpeg.capacity() + (k->source ? k->source->rgba.capacity() : 0);
    return bytes;
}

void SelfieCam::addSelfie(std::shared_ptr<engine::Texture> picture) {
    if (!picture) return;
    auto kept = std::make_shared<Kept>();
    kept->width = int(picture->width());
    kept->height = int(picture->height());
    // With the texture already set, `arrSelfies` uses it as it is and needs neither JPEG nor
    // frame.
    kept->texture = std::move(picture);
    shared().kept.push_back(std::move(kept));
}

void SelfieCam::reset() {
    Shared& s = shared();
    s.arrSelfies.clear();
    s.kept.clear();
}

bool SelfieCam::isCountingDown() const {
    return _timer && _timer->running();
}

void SelfieCam::takeTimerSelfie(std::function<void()> func) {
    if (!isAvailable()) {
        // The caller's flow must go on without a camera, so `func` runs at once, with no countdown
        // and no picture.
        if (func) func();
        return;
    }
    _func = std::move(func);
    if (!_timer) {
        _timer = std::make_unique<platform::Timer>(_context.platform().timers(), TICK_MS, COUNTDOWN);
        _timer->onTick = [this] { countdownTick(); };
        _timer->onComplete = [this] { countdownDone(); };
        // Scales with the screen height: at 1080 pixels, 60 * 1080 / 720 gives 90, in a text field
        // 135 high.
        const int size = int(COUNTDOWN_FONT_SIZE * _height / COUNTDOWN_REFERENCE_HEIGHT);
        _txtCount = std::make_shared<engine::TextField>(float(_width), float(size) * 1.5f, "", Standards::APP_FONT,
                                                        size, 0xFFFFFF);
        _txtCount->setFontLibrary(&AppFonts::library());
        _txtCount->setName("txtSelfieCountdown");
        _txtCount->setHAlign(engine::HAlign::Center);
        _txtCount->setVAlign(engine::VAlign::Top);
        _txtCount->setTouchable(false);
        _txtCount->setY(float(_height) / 5);
    }
    // Resetting first makes a call during a countdown start again from 5; the timer and the text
    // field are reused.
    _timer->reset();
    _timer->start();
    _txtCount->setText(std::to_string(COUNTDOWN));
    // Above the whole app: the top layer, the preview under its countdown.
    std::shared_ptr<engine::DisplayObjectContainer> top = AuxiliaryFuncs::getStage();
    if (!top) top = DisplayHub::stage();
    // The timer already runs, so without a stage the countdown still completes and calls `func`,
    // only unseen.
    if (!top) return;
    top->addChild(_preview);
    top->addChild(_txtCount);
}

void SelfieCam::countdownTick() {
    // The last tick ends the countdown; it never shows 0.
    const int left = COUNTDOWN - _timer->currentCount();
    if (left > 0) _txtCount->setText(std::to_string(left));
}

void SelfieCam::countdownDone() {
    Sounder::playCamera();
    _txtCount->removeFromParent();
    // Only requests the picture: it comes from a frame taken on a later tick, after the preview
    // has gone. `func` therefore runs before the picture is kept, and if it calls
    // `setEnabled(false)` the request is dropped.
    snapPic();
    _preview->removeFromParent();
    // Emptied before the call, so `func` may start another countdown with its own handler without
    // losing it.
    if (auto func = std::exchange(_func, nullptr)) func();
    flash();
}

void SelfieCam::flash() {
    std::shared_ptr<engine::DisplayObjectContainer> top = AuxiliaryFuncs::getStage();
    if (!top) top = DisplayHub::stage();
    if (!top) return;
    auto layer = std::make_shared<engine::Quad>(float(_width), float(_height), 0xFFFFFF);
    layer->setName("selfieFlash");
    layer->setTouchable(false);
    top->addChild(layer);
    // Held weakly, so the callback does not keep the layer alive and does nothing if it has
    // already gone.
    std::weak_ptr<engine::Quad> weak = layer;
    engine::TweenProps props;
    props.alpha = 0;
    props.onComplete = [weak] {
        if (auto l = weak.lock()) l->removeFromParent();
    };
    DisplayHub::juggler().tween(layer, FLASH_SECONDS, props);
}

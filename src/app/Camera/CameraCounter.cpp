/*
 * Counts push-ups from camera frames and reports each one to the handler a screen passed to
 * `start`. The camera's tap stamps a frame with its arrival time and the current serial, a worker
 * reduces it to cells, and the completion passes them to `deliver`, where the detector decides.
 * `start` and `stop` both advance the serial, so results of an earlier watch are recognised and
 * dropped. The tap and the posted work hold the shared `Link`, not the counter, so they can
 * outlive it.
 */
#include "Camera/CameraCounter.h"

#include <atomic>
#include <utility>

#include "AppContext.h"
#include "Camera/SelfieCam.h"
#include "GUI/DisplayHub.h"
#include "GUI/MsgBox.h"
#include "Localization/TextKeys.h"
#include "Preferences/UserPrefs.h"
#include "engine/Animatable.h"
#include "engine/Juggler.h"
#include "platform/Camera.h"
#include "platform/CameraFrameCells.h"
#include "platform/Platform.h"

// What the camera's thread and the workers share with the counter. `owner` is read and cleared only
// on the main thread; the rest is safe from any thread.
struct CameraCounter::Link {
    Link(platform::TaskQueue& t, platform::Clock& c, bool v) : tasks(t), clock(c), virtualTime(v) {}
    platform::TaskQueue& tasks;
    platform::Clock& clock;
    const bool virtualTime;
    std::atomic<int> waiting{0};
    std::atomic<unsigned> serial{0};
    CameraCounter* owner = nullptr;
};

// Lets a camera without a thread of its own deliver its frames, once a display frame.
class CameraCounter::Poller final : public engine::Animatable {
public:
    explicit Poller(platform::Camera& camera) : _camera(camera) {}
    void advanceTime(double) override { _camera.pollFrames(); }

private:
    platform::Camera& _camera;
};

CameraCounter::CameraCounter(AppContext& context)
    : _context(context), _camera(context.platform().camera()),
      _link(std::make_shared<Link>(context.platform().tasks(), context.platform().clock(),
                                   context.platform().isVirtualTime())),
      _poller(std::make_shared<Poller>(_camera)) {
    _link->owner = this;
}

CameraCounter::~CameraCounter() {
    // Cleared first, so results still queued find no owner and are dropped.
    _link->owner = nullptr;
    if (_watching) {
        _camera.setFrameTap({});
        if (_startedCamera) _camera.setRunning(false);
    }
}

CameraCounter& CameraCounter::getInst() {
    return AppContext::current().instance<CameraCounter>();
}

bool CameraCounter::hasCamera() {
    return SelfieCam::isAvailable();
}

bool CameraCounter::isOn() {
    return hasCamera() && UserPrefs::isProperty(PROPERTY_CAMERA_COUNTING);
}

void CameraCounter::setOn(bool on) {
    UserPrefs::getInst().setProperty(PROPERTY_CAMERA_COUNTING, on ? "1" : "0");
}

void CameraCounter::offerOnce(std::function<void(bool)> answered) {
    if (!hasCamera() || UserPrefs::isProperty(PROPERTY_OFFERED)) return;
    // Recorded before the box opens, so a second call while it is up returns without asking again.
    UserPrefs::getInst().setProperty(PROPERTY_OFFERED, "1");
    MsgBox::show(TextKeys::CAMERA_COUNTING_OFFER, [answered = std::move(answered)](bool yes) {
        setOn(yes);
        if (answered) answered(yes);
    });
}

bool CameraCounter::start(Pushup onPushup, Seen onSeen) {
    if (!isOn()) {
        // Counting may have been switched off since the last `start`, so an earlier watch ends
        // here too.
        stop();
        return false;
    }
    _onPushup = std::move(onPushup);
    _onSeen = std::move(onSeen);
    // Only the handlers change on a repeated `start`; the detector keeps what it has learned so
    // far.
    if (_watching) return true;
    _watching = true;
    _link->serial = ++_serial;
    _detector.reset();
    if (!_camera.isRunning()) {
        _camera.setRunning(true);
        // Set only if the camera really began to run; `stop` then turns off just what this counter
        // turned on.
        _startedCamera = _camera.isRunning();
    }
    std::shared_ptr<Link> link = _link;
    _camera.setFrameTap([link](const std::shared_ptr<const platform::CameraFrame>& frame) {
        // Taken on arrival, so time spent waiting for a worker does not distort the intervals the
        // detector sees.
        const double time = link->clock.now();
        const unsigned serial = link->serial.load();
        // Real time keeps up by skipping; virtual time waits for every frame before moving on.
        if (!link->virtualTime && link->waiting.load() >= MAX_WAITING_FRAMES) return;
        // Counted down again in the completion: with two frames still out, a third is skipped in
        // real time.
        ++link->waiting;
        auto cells = std::make_shared<platform::FrameCells>();
        link->tasks.post([frame, cells] { *cells = platform::measureCells(platform::toGray(*frame)); },
                         [link, cells, time, serial] {
                             --link->waiting;
                             if (link->owner) link->owner->deliver(*cells, time, serial);
                         });
    });
    DisplayHub::juggler().add(_poller);
    return true;
}

void CameraCounter::stop() {
    _onPushup = nullptr;
    _onSeen = nullptr;
    if (!_watching) return;
    _watching = false;
    // A frame stamped 1 in the first watch meets 2 after `stop`, or 3 after another `start`, and
    // `deliver` ignores it.
    _link->serial = ++_serial;
    _camera.setFrameTap({});
    if (AppContext::current().hasInstance<engine::Juggler>()) DisplayHub::juggler().remove(_poller);
    if (_startedCamera) _camera.setRunning(false);
    _startedCamera = false;
}

void CameraCounter::deliver(const platform::FrameCells& cells, double time, unsigned serial) {
    if (!_watching || serial != _serial) return;
    const bool counted = _detector.addFrame(cells, time);
    // The handlers may stop the watching: keep them alive for this call.
    if (auto seen = _onSeen) seen(_detector.state(), _detector.closeness());
    // `seen` may have called `stop` or begun a new watch, so both conditions are checked again
    // before the push-up is reported.
    if (counted && _watching && serial == _serial)
        if (auto pushup = _onPushup) pushup();
}

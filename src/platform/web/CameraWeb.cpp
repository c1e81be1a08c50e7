#include "platform/web/CameraWeb.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "platform/CameraFrameCells.h"
#include "platform/Log.h"

namespace {

platform::CameraWeb* g_camera = nullptr;
constexpr int REPORT_FRAMES = 50;

// Looks, without asking anything, whether there is a camera and whether it was refused before.
EM_JS(void, tapdown_camera_probe, (), {
    const cam = Module.tapdownCamera = {state: "probing", wanted: false, stream: null, video: null, timer: 0};
    const media = navigator.mediaDevices;
    if (!media || !media.getUserMedia || !media.enumerateDevices) {
        cam.state = "absent";
        return;
    }
    const denied = navigator.permissions && navigator.permissions.query
        ? navigator.permissions.query({name: "camera"}).then((p) => p.state === "denied", () => false)
        : Promise.resolve(false);
    Promise.all([denied, media.enumerateDevices().catch(() => [])]).then(([no, devices]) => {
        if (cam.state !== "probing") return;
        cam.state = no ? "denied" : devices.some((d) => d.kind === "videoinput") ? "present" : "absent";
    });
    // A hidden tab gives the camera back; visible again, it is taken again if still wanted.
    document.addEventListener("visibilitychange", () => {
        if (document.hidden) Module.tapdownCameraStop(false);
        else if (cam.wanted) Module.tapdownCameraStart(cam.width, cam.fps);
    });
    Module.tapdownCameraStop = (unwant) => {
        if (unwant) cam.wanted = false;
        clearTimeout(cam.timer);
        cam.timer = 0;
        if (cam.stream) cam.stream.getTracks().forEach((t) => t.stop());
        cam.stream = null;
        if (cam.video) cam.video.srcObject = null;
        cam.starting = false;
    };
    Module.tapdownCameraStart = (width, fps) => {
        cam.wanted = true;
        cam.width = width;
        cam.fps = fps;
        if (cam.stream || cam.starting || document.hidden || cam.state === "refused") return;
        cam.starting = true;
        media.getUserMedia({audio: false, video: {facingMode: "user", width: {ideal: width}, frameRate: fps ? {ideal: fps, max: 15} : {ideal: 30}}})
            .then((stream) => {
                cam.starting = false;
                if (!cam.wanted || document.hidden) {
                    stream.getTracks().forEach((t) => t.stop());
                    return;
                }
                cam.stream = stream;
                if (!cam.video) {
                    cam.video = document.createElement("video");
                    cam.video.muted = true;
                    cam.video.playsInline = true;
                    cam.video.setAttribute("playsinline", "");
                    // In the page (out of sight): a video nobody shows gets its frames late or not at all.
                    cam.video.style.cssText = "position:fixed;left:0;top:0;width:2px;height:2px;opacity:0;pointer-events:none";
                    document.body.appendChild(cam.video);
                    cam.canvas = document.createElement("canvas");
                    cam.context = cam.canvas.getContext("2d", {willReadFrequently: true});
                }
                cam.video.srcObject = stream;
                cam.video.play().catch(() => {});
                cam.last = 0;
                const step = () => {
                    if (cam.stream !== stream) return;
                    const v = cam.video;
                    const now = performance.now();
                    if (v.videoWidth > 0 && v.readyState >= 2 && (!cam.fps || now - cam.last >= 1000 / cam.fps - 4) && cam.frameTime !== v.currentTime) {
                        cam.last = now;
                        cam.frameTime = v.currentTime;
                        const w = Math.min(cam.width, v.videoWidth) & ~1;
                        const h = Math.max(2, Math.round(v.videoHeight * w / v.videoWidth) & ~1);
                        if (cam.canvas.width !== w || cam.canvas.height !== h) {
                            cam.canvas.width = w;
                            cam.canvas.height = h;
                        }
                        const t0 = performance.now();
                        cam.context.drawImage(v, 0, 0, w, h);
                        const pixels = cam.context.getImageData(0, 0, w, h).data;
                        const at = Module._tapdown_camera_frame_buffer(w, h);
                        if (at) {
                            HEAPU8.set(pixels, at);
                            cam.frames = (cam.frames || 0) + 1;
                            Module._tapdown_camera_frame_ready(performance.now() - t0);
                        }
                    }
                    if (v.requestVideoFrameCallback) v.requestVideoFrameCallback(step);
                    else cam.timer = setTimeout(step, 1000 / (cam.fps || 30) / 2);
                };
                step();
            }, (e) => {
                cam.starting = false;
                const name = e && e.name || "";
                if (name === "NotAllowedError" || name === "SecurityError" || name === "NotFoundError" || name === "OverconstrainedError") {
                    cam.state = "refused";
                    cam.wanted = false;
                }
                const why = stringToNewUTF8(String(e && (e.name + ": " + e.message) || e));
                Module._tapdown_camera_refused(why);
                _free(why);
            });
    };
});

// 0 none, 1 refused before, 2 there (or not known yet: the probe takes milliseconds).
EM_JS(int, tapdown_camera_state, (), {
    const s = Module.tapdownCamera ? Module.tapdownCamera.state : "absent";
    return s === "absent" ? 0 : s === "denied" || s === "refused" ? 1 : 2;
});
EM_JS(void, tapdown_camera_start, (int width, int fps), { Module.tapdownCameraStart(width, fps); });
EM_JS(void, tapdown_camera_stop, (), { if (Module.tapdownCameraStop) Module.tapdownCameraStop(true); });
EM_JS(int, tapdown_camera_wanted, (), { return Module.tapdownCamera && Module.tapdownCamera.wanted ? 1 : 0; });

} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE uint8_t* tapdown_camera_frame_buffer(int width, int height) {
    return g_camera ? g_camera->frameBuffer(width, height) : nullptr;
}
EMSCRIPTEN_KEEPALIVE void tapdown_camera_frame_ready(double copyMs) {
    if (g_camera) g_camera->frameReady(copyMs);
}
EMSCRIPTEN_KEEPALIVE void tapdown_camera_refused(const char* why) {
    if (g_camera) g_camera->refused(why ? why : "");
}
}

namespace platform {

CameraWeb::CameraWeb(bool virtualTime) : _virtualTime(virtualTime) {
    g_camera = this;
    tapdown_camera_probe();
}

CameraWeb::~CameraWeb() {
    tapdown_camera_stop();
    if (g_camera == this) g_camera = nullptr;
}

bool CameraWeb::open(const CameraRequest& request) {
    const int state = tapdown_camera_state();
    if (state != 2) {
        debugLog(state == 0 ? "camera: this browser has none" : "camera: the browser was refused the camera");
        return false;
    }
    _fps = std::clamp(request.fps, 1, MAX_FPS);
    _open = true;
    return true;
}

bool CameraWeb::isOpen() const { return _open && !_refused; }

void CameraWeb::setRunning(bool running) {
    if (running == _running) return;
    _running = running && isOpen();
    if (!_running) {
        tapdown_camera_stop();
        _buffer.clear();
    }
}

// Frames are wanted: the stream starts (the browser asks the user the first time).
void CameraWeb::want() {
    if (_running && !_refused && !tapdown_camera_wanted()) tapdown_camera_start(WIDTH, _virtualTime ? 0 : _fps);
}

std::shared_ptr<const CameraFrame> CameraWeb::takeFrame() {
    want();
    return _buffer.take();
}

uint8_t* CameraWeb::frameBuffer(int width, int height) {
    if (!_running || width <= 0 || height <= 0) return nullptr;
    _filling = std::make_shared<CameraFrame>();
    _filling->width = width;
    _filling->height = height;
    _filling->pitch = width * 4;
    _filling->rgba.resize(size_t(width) * size_t(height) * 4);
    return _filling->rgba.data();
}

void CameraWeb::frameReady(double copyMs) {
    std::shared_ptr<CameraFrame> frame = std::move(_filling);
    if (!frame || !_running) return;
    frame->number = ++_number;
    const double t0 = emscripten_get_now();
    _buffer.put(frame);
    tapFrame(frame);
    const double t1 = emscripten_get_now();
    _copyMs += copyMs;
    _tapMs += t1 - t0;
    // What the counter's measuring costs here, where it runs between frames: once a second.
    if (_number % uint64_t(_fps) == 1) {
        const double c0 = emscripten_get_now();
        const FrameCells cells = measureCells(toGray(*frame));
        _cellsMs += emscripten_get_now() - c0;
        ++_cellsMeasured;
        (void)cells;
    }
    if (++_measured == REPORT_FRAMES) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "camera: %dx%d, a frame's copy into the app %.2f ms, its hand-off %.2f ms, its cells %.2f ms",
                      frame->width, frame->height, _copyMs / _measured, _tapMs / _measured,
                      _cellsMeasured ? _cellsMs / _cellsMeasured : 0.0);
        debugLog(line);
        _measured = _cellsMeasured = 0;
        _copyMs = _tapMs = _cellsMs = 0;
    }
}

void CameraWeb::refused(const std::string& why) {
    debugLog("camera: no camera stream (" + why + ")");
    if (tapdown_camera_state() == 1) {
        _refused = true;
        _running = false;
        _buffer.clear();
    }
}

} // namespace platform

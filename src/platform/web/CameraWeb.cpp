#include "platform/web/CameraWeb.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "platform/CameraFrameCells.h"
#include "platform/Log.h"

namespace {

platform::CameraWeb* g_camera = nullptr;
constexpr int REPORT_FRAMES = 50;

// Looks, without asking anything, whether there is a camera and whether it was refused before, and
// lays out how pictures reach the app. The newest picture waits on the page until the app's frame
// takes it (`tapdownCameraTake`); it gets there one of three ways, the first the browser has:
//   "stream": the track's MediaStreamTrackProcessor is handed to camera-worker.js, which turns each
//             picture into RGBA rows off the page's thread;
//   "frames": each new picture of a hidden <video> goes to the worker as a VideoFrame (or an
//             ImageBitmap) and comes back as RGBA rows;
//   "canvas": the page draws the <video> into a canvas and reads it back itself, on its own thread.
// The page may ask for one (`Module.cameraCopy`), which tests and benchmarks do.
EM_JS(void, tapdown_camera_probe, (), {
    const cam = Module.tapdownCamera = {state: "probing", wanted: false, stream: null, video: null, timer: 0,
        frames: 0, gen: 0, copy: "", pending: null, fresh: false, inFlight: false, sendMs: 0, worker: null};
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
    const say = (text) => {
        const line = stringToNewUTF8("camera: " + text);
        Module._tapdown_camera_said(line);
        _free(line);
    };
    const ways = () => {
        const worker = typeof Worker === "function" && typeof OffscreenCanvas === "function";
        const all = [];
        if (worker && typeof MediaStreamTrackProcessor === "function") all.push("stream");
        if (worker && (typeof VideoFrame === "function" || typeof createImageBitmap === "function")) all.push("frames");
        all.push("canvas");
        return all.includes(Module.cameraCopy) ? all.slice(all.indexOf(Module.cameraCopy)) : all;
    };
    const give = (buffer) => {
        if (cam.worker && buffer) cam.worker.postMessage({type: "give", buffer: buffer}, [buffer]);
    };
    const received = (m) => {
        if (m.type === "frame") {
            if (m.gen !== cam.gen) return give(m.buffer);
            if (cam.copy === "frames") cam.inFlight = false;
            if (cam.pending) give(cam.pending.buffer);
            cam.pending = m;
            ++cam.frames;
        } else if (m.gen === cam.gen) {
            cam.inFlight = false;
            if (m.type === "failed") fallBack("the " + cam.copy + " copy failed (" + m.why + ")");
        }
    };
    const worker = () => {
        if (cam.worker) return cam.worker;
        const url = Module.locateFile ? Module.locateFile("camera-worker.js", "") : "camera-worker.js";
        cam.worker = new Worker(url);
        cam.worker.onmessage = (e) => received(e.data);
        cam.worker.onerror = (e) => {
            if (e && e.preventDefault) e.preventDefault();
            cam.broken = true;
            if (cam.copy !== "canvas") fallBack("no worker (" + (e && e.message || "camera-worker.js did not load") + ")");
        };
        return cam.worker;
    };
    const told = {stream: "copied in a worker from the track", frames: "copied in a worker from the page's video",
        canvas: "copied on the page from its video"};
    // The next way for the stream running now.
    const fallBack = (why) => {
        const next = cam.broken ? "canvas" : ways()[ways().indexOf(cam.copy) + 1] || "canvas";
        say(why);
        begin(cam.stream, next);
    };
    const begin = (stream, copy) => {
        if (stream && copy !== cam.copy) say("pictures " + told[copy] + " (" + copy + ")");
        cam.copy = copy;
        ++cam.gen;
        if (cam.pending) give(cam.pending.buffer);
        cam.pending = null;
        cam.fresh = cam.inFlight = false;
        cam.sendMs = 0;
        cam.frameTime = undefined;
        if (cam.worker) cam.worker.postMessage({type: "stop", gen: cam.gen});
        if (!stream) return;
        if (copy === "stream") {
            try {
                const readable = new MediaStreamTrackProcessor({track: stream.getVideoTracks()[0]}).readable;
                worker().postMessage({type: "start", gen: cam.gen, width: cam.width, fps: cam.fps, readable: readable}, [readable]);
            } catch (e) {
                fallBack("the track cannot go to a worker (" + e + ")");
            }
            return;
        }
        // The page hands over at most one picture at a time, at the asked rate.
        if (copy === "frames") worker().postMessage({type: "start", gen: cam.gen, width: cam.width, fps: 0});
        play(stream);
    };
    const play = (stream) => {
        if (!cam.video) {
            cam.video = document.createElement("video");
            cam.video.muted = true;
            cam.video.playsInline = true;
            cam.video.setAttribute("playsinline", "");
            // In the page (out of sight): a video nobody shows gets its frames late or not at all.
            cam.video.style.cssText = "position:fixed;left:0;top:0;width:2px;height:2px;opacity:0;pointer-events:none";
            document.body.appendChild(cam.video);
        }
        if (cam.video.srcObject !== stream) {
            cam.video.srcObject = stream;
            cam.video.play().catch(() => {});
        }
        cam.last = 0;
        const gen = cam.gen;
        const step = () => {
            if (cam.stream !== stream || cam.gen !== gen) return;
            const v = cam.video;
            const now = performance.now();
            if (v.videoWidth > 0 && v.readyState >= 2 && (!cam.fps || now - cam.last >= 1000 / cam.fps - 4) &&
                cam.frameTime !== v.currentTime && !cam.inFlight) {
                cam.last = now;
                cam.frameTime = v.currentTime;
                if (cam.copy === "canvas") {
                    cam.fresh = true;
                    ++cam.frames;
                } else {
                    cam.inFlight = true;
                    let picture = null;
                    try {
                        if (typeof VideoFrame === "function") picture = new VideoFrame(v, {timestamp: Math.round(v.currentTime * 1e6)});
                    } catch (e) {}
                    if (picture) worker().postMessage({type: "picture", gen: gen, picture: picture}, [picture]);
                    else createImageBitmap(v).then((b) => {
                        if (cam.gen !== gen) return b.close();
                        worker().postMessage({type: "picture", gen: gen, picture: b}, [b]);
                    }, () => { if (cam.gen === gen) cam.inFlight = false; });
                    cam.sendMs += performance.now() - now;
                }
            }
            if (v.requestVideoFrameCallback) v.requestVideoFrameCallback(step);
            else cam.timer = setTimeout(step, 1000 / (cam.fps || 30) / 2);
        };
        step();
    };
    // The app's frame: the newest picture into the app's memory. Returns what that cost the page's
    // thread in ms (the canvas's read-back, or the copy of the worker's rows and, for "frames", the
    // hand-over of the picture), or -1 when no new picture is there.
    Module.tapdownCameraTake = () => {
        if (cam.copy === "canvas") {
            const v = cam.video;
            if (!cam.fresh || !v) return -1;
            cam.fresh = false;
            const t0 = performance.now();
            const w = Math.min(cam.width, v.videoWidth) & ~1;
            const h = Math.max(2, Math.round(v.videoHeight * w / v.videoWidth) & ~1);
            if (!cam.canvas) {
                cam.canvas = document.createElement("canvas");
                cam.context = cam.canvas.getContext("2d", {willReadFrequently: true});
            }
            if (cam.canvas.width !== w || cam.canvas.height !== h) {
                cam.canvas.width = w;
                cam.canvas.height = h;
            }
            cam.context.drawImage(v, 0, 0, w, h);
            const pixels = cam.context.getImageData(0, 0, w, h).data;
            const at = Module._tapdown_camera_frame_buffer(w, h);
            if (!at) return -1;
            HEAPU8.set(pixels, at);
            return performance.now() - t0;
        }
        const p = cam.pending;
        if (!p) return -1;
        cam.pending = null;
        const t0 = performance.now();
        const at = Module._tapdown_camera_frame_buffer(p.width, p.height);
        if (at) HEAPU8.set(new Uint8Array(p.buffer), at);
        give(p.buffer);
        const ms = performance.now() - t0 + cam.sendMs;
        cam.sendMs = 0;
        return at ? ms : -1;
    };
    Module.tapdownCameraStop = (unwant) => {
        if (unwant) cam.wanted = false;
        clearTimeout(cam.timer);
        cam.timer = 0;
        if (cam.stream) cam.stream.getTracks().forEach((t) => t.stop());
        cam.stream = null;
        if (cam.video) cam.video.srcObject = null;
        cam.starting = false;
        begin(null, cam.copy);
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
                begin(stream, cam.broken ? "canvas" : ways()[0]);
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
EM_JS(double, tapdown_camera_take, (), { return Module.tapdownCameraTake ? Module.tapdownCameraTake() : -1; });
// A benchmark sets `Module.tapdownCamera.costs = []` to get every frame's costs there.
EM_JS(int, tapdown_camera_recording, (), { return Module.tapdownCamera && Array.isArray(Module.tapdownCamera.costs) ? 1 : 0; });
EM_JS(void, tapdown_camera_cost, (double copyMs, double handOffMs, double cellsMs), {
    const cam = Module.tapdownCamera;
    cam.costs.push({at: performance.now(), copy: copyMs, handOff: handOffMs, cells: cellsMs, way: cam.copy});
});

} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE uint8_t* tapdown_camera_frame_buffer(int width, int height) {
    return g_camera ? g_camera->frameBuffer(width, height) : nullptr;
}
EMSCRIPTEN_KEEPALIVE void tapdown_camera_said(const char* line) {
    if (line) platform::debugLog(line);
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
        _frames.clear();
    }
}

// Frames are wanted: the stream starts (the browser asks the user the first time).
void CameraWeb::want() {
    if (_running && !_refused && !tapdown_camera_wanted()) tapdown_camera_start(WIDTH, _virtualTime ? 0 : _fps);
}

std::shared_ptr<const CameraFrame> CameraWeb::takeFrame() {
    pollFrames();
    return _buffer.take();
}

void CameraWeb::pollFrames() {
    want();
    if (!_running) return;
    const double copyMs = tapdown_camera_take();
    if (copyMs >= 0) frameReady(copyMs);
}

uint8_t* CameraWeb::frameBuffer(int width, int height) {
    if (!_running || width <= 0 || height <= 0) return nullptr;
    // A frame nobody holds any more is filled again: no allocation, no clearing of a megabyte.
    _filling.reset();
    for (auto& f : _frames)
        if (f.use_count() == 1 && f->width == width && f->height == height) _filling = f;
    if (!_filling) {
        _filling = std::make_shared<CameraFrame>();
        _filling->width = width;
        _filling->height = height;
        _filling->pitch = width * 4;
        _filling->rgba.resize(size_t(width) * size_t(height) * 4);
        if (_frames.size() >= MAX_KEPT_FRAMES) _frames.erase(_frames.begin());
        _frames.push_back(_filling);
    }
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
    // What the counter's measuring costs here, where it runs between frames: once a second, or every
    // frame for a benchmark.
    const bool recording = tapdown_camera_recording();
    double cellsMs = -1;
    if (recording || _number % uint64_t(_fps) == 1) {
        const double c0 = emscripten_get_now();
        const FrameCells cells = measureCells(toGray(*frame));
        cellsMs = emscripten_get_now() - c0;
        _cellsMs += cellsMs;
        ++_cellsMeasured;
        (void)cells;
    }
    if (recording) tapdown_camera_cost(copyMs, t1 - t0, cellsMs);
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

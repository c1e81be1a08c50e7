/*
 * Builds and drives a GStreamer pipeline that turns a camera or a test pattern into RGBA frames.
 * Opening tries the devices in order of preference, picks a source mode for each and keeps the
 * first pipeline that reaches READY, closed until it is told to run. Two threads meet here: the
 * streaming thread copies samples into the one-frame buffer, while the main thread starts, stops
 * and takes frames. Stream errors wait on the bus and are noticed when a frame is asked for, so
 * callers open, then set running, then take frames regularly.
 */
#include "platform/CameraGStreamer.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Log.h"

namespace platform {
namespace {

// Owners of GStreamer's and GLib's C handles, so no path frees by hand.
template <class T> struct GstUnref {
    // gst_object_unref takes an untyped pointer, so this serves GstObject descendants such as
    // devices, pads and buses; the types below need release calls of their own.
    void operator()(T* object) const { gst_object_unref(object); }
};
// Overload resolution picks the release call from the handle's type. unique_ptr skips its deleter
// for null, so none of these has to test for it.
struct GstFree {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
    void operator()(GstStructure* s) const { gst_structure_free(s); }
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
    void operator()(GstMessage* message) const { gst_message_unref(message); }
    void operator()(GError* error) const { g_error_free(error); }
    void operator()(gchar* text) const { g_free(text); }
};
template <class T> using GstObjectPtr = std::unique_ptr<T, GstUnref<T>>;
using DevicePtr = GstObjectPtr<GstDevice>;
using CapsPtr = std::unique_ptr<GstCaps, GstFree>;
using StructurePtr = std::unique_ptr<GstStructure, GstFree>;
using SamplePtr = std::unique_ptr<GstSample, GstFree>;
using MessagePtr = std::unique_ptr<GstMessage, GstFree>;
using ErrorPtr = std::unique_ptr<GError, GstFree>;
using TextPtr = std::unique_ptr<gchar, GstFree>;

bool ensureInit() {
    // The static runs the start once, even with several threads calling, and keeps the outcome: a
    // failed start is not tried again.
    static const bool ok = [] {
        GError* raw = nullptr;
        // gst_init_check reports a failure where gst_init would end the process; the error it
        // hands back belongs to the caller.
        const bool started = gst_init_check(nullptr, nullptr, &raw);
        const ErrorPtr error(raw);
        if (!started) debugLog(std::string("camera: GStreamer did not start: ") + (error ? error->message : "?"));
        return started;
    }();
    return ok;
}

// The device says it faces the user (the keys differ between device providers).
bool facesFront(GstDevice* device) {
    const StructurePtr props(gst_device_get_properties(device));
    if (!props) return false;
    bool front = false;
    for (int i = 0, n = gst_structure_n_fields(props.get()); i < n && !front; ++i) {
        const std::string key = gst_structure_nth_field_name(props.get(), guint(i));
        // Part of the key is enough: "device.location" with the value "Front" counts, as case is
        // ignored in the value but not in the key.
        if (key.find("location") == std::string::npos && key.find("facing") == std::string::npos) continue;
        // Null for a field that is not a string, which then counts as not front.
        const gchar* value = gst_structure_get_string(props.get(), key.c_str());
        front = value && (g_ascii_strcasecmp(value, "front") == 0 || g_ascii_strcasecmp(value, "user") == 0);
    }
    return front;
}

// The devices to try, in order: the first front-facing one, then the first, then the second.
std::vector<DevicePtr> candidates() {
    std::vector<DevicePtr> all;
    GstObjectPtr<GstDeviceMonitor> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    if (!gst_device_monitor_start(monitor.get())) return {};
    // The list and a reference to each device pass to the caller: DevicePtr adopts the reference,
    // and deleting the link frees the node and yields the next one.
    for (GList* l = gst_device_monitor_get_devices(monitor.get()); l; l = g_list_delete_link(l, l))
        all.emplace_back(GST_DEVICE(l->data));
    gst_device_monitor_stop(monitor.get());
    std::vector<DevicePtr> out;
    auto addOnce = [&](GstDevice* d) {
        for (auto& o : out)
            if (o.get() == d) return;
        // The result needs its own reference, because `all` lets go of its devices on return.
        out.emplace_back(GST_DEVICE(gst_object_ref(d)));
    };
    for (auto& d : all)
        if (facesFront(d.get())) {
            addOnce(d.get());
            break;
        }
    // With devices A, B, C and only C facing front the result is C, A, B; if only B faces front it
    // is B, A, since addOnce drops the repeat.
    for (size_t i = 0; i < all.size() && i < 2; ++i)
        addOnce(all[i].get());
    return out;
}

// The offered mode nearest the request: each offered structure fixated towards the request, the
// closest kept. Raw video is preferred; JPEG modes count only when a decoder is there.
CapsPtr nearestMode(GstCaps* offered, const CameraRequest& request, bool& jpeg) {
    // Stays false when nothing is chosen, so the caller adds a decoder only for a JPEG mode that
    // was picked.
    jpeg = false;
    if (!offered || gst_caps_is_any(offered) || gst_caps_is_empty(offered)) return nullptr;
    const bool canDecodeJpeg = GstObjectPtr<GstElementFactory>(gst_element_factory_find("jpegdec")) != nullptr;
    StructurePtr best;
    double bestScore = std::numeric_limits<double>::max();
    for (guint i = 0; i < gst_caps_get_size(offered); ++i) {
        const GstStructure* s = gst_caps_get_structure(offered, i);
        const bool isJpeg = gst_structure_has_name(s, "image/jpeg");
        if (!gst_structure_has_name(s, "video/x-raw") && !(isJpeg && canDecodeJpeg)) continue;
        // Fixating turns a range or list into the single value nearest the request. It works on a
        // copy because the structure belongs to the offered caps.
        StructurePtr c(gst_structure_copy(s));
        gst_structure_fixate_field_nearest_int(c.get(), "width", request.width);
        gst_structure_fixate_field_nearest_int(c.get(), "height", request.height);
        if (gst_structure_has_field(c.get(), "framerate"))
            gst_structure_fixate_field_nearest_fraction(c.get(), "framerate", request.fps, 1);
        int w = 0, h = 0;
        if (!gst_structure_get_int(c.get(), "width", &w) || !gst_structure_get_int(c.get(), "height", &h)) continue;
        // Relative size error plus a handicap for JPEG. Asked for 640x480 at 30 fps, raw 1280x720
        // scores 1.0 + 0.5 = 1.5 and JPEG 640x480 scores 0.25, so JPEG wins; at equal size and
        // rate raw wins. A rate of 15 adds 0.1 × 15 / 30 = 0.05, so size outweighs it unless sizes
        // are close.
        double score = std::abs(w - request.width) / double(request.width) +
                       std::abs(h - request.height) / double(request.height) + (isJpeg ? 0.25 : 0.0);
        int num = 0, den = 1;
        if (gst_structure_get_fraction(c.get(), "framerate", &num, &den) && den > 0 && num > 0)
            score += 0.1 * std::abs(double(num) / den - request.fps) / request.fps;
        // Strictly less, so among equal scores the structure offered first stays.
        if (score < bestScore) {
            best = std::move(c);
            bestScore = score;
            jpeg = isJpeg;
        }
    }
    if (!best) return nullptr;
    CapsPtr caps(gst_caps_new_empty());
    gst_caps_append_structure(caps.get(), best.release()); // the caps own it now
    return caps;
}

} // namespace

std::string CameraGStreamer::chooseMode(const std::string& offered, const CameraRequest& request) {
    if (!ensureInit()) return {};
    CapsPtr caps(gst_caps_from_string(offered.c_str()));
    bool jpeg = false;
    CapsPtr mode = nearestMode(caps.get(), request, jpeg);
    if (!mode) return {};
    const TextPtr text(gst_caps_to_string(mode.get()));
    return text ? text.get() : "";
}

void CameraGStreamer::Unref::operator()(GstElement* element) const {
    gst_object_unref(element);
}

void CameraGStreamer::StopAndUnref::operator()(GstElement* pipeline) const {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

// Owned, not floating: whoever holds it lets go once, and a bin it joins takes a reference of its own.
CameraGStreamer::ElementPtr CameraGStreamer::make(const char* factory) {
    // Null when no plugin provides the factory; it passes through, and the callers test for it.
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element) gst_object_ref_sink(element);
    return ElementPtr(element);
}

CameraGStreamer::CameraGStreamer(Source source) : _source(source) {}

// Members are destroyed in reverse order of declaration, so without the explicit reset _buffer
// would go before _pipeline, while onSample could still be writing to it.
CameraGStreamer::~CameraGStreamer() {
    _pipeline.reset(); // stops the streaming thread before the buffer it fills goes
}

bool CameraGStreamer::open(const CameraRequest& request) {
    // Once open, a further call succeeds without looking at its request; the first mode stays.
    if (_pipeline) return true;
    if (!ensureInit()) return false;
    if (_source == Source::Test) {
        ElementPtr src = make("videotestsrc");
        if (!src) {
            debugLog("camera: videotestsrc is missing");
            return false;
        }
        // A live source paces its frames in real time, as a camera does, instead of producing them
        // as fast as it can.
        g_object_set(src.get(), "is-live", TRUE, "pattern", 0 /* colour bars */, "horizontal-speed", 4, nullptr);
        const GstObjectPtr<GstPad> pad(gst_element_get_static_pad(src.get(), "src"));
        // Nothing is negotiated yet, so the pad's template stands in for a device's list of modes.
        CapsPtr offered(pad ? gst_pad_get_pad_template_caps(pad.get()) : nullptr);
        return build(std::move(src), offered.get(), "videotestsrc", request);
    }
    auto devices = candidates();
    if (devices.empty()) {
        debugLog("camera: no video source found");
        return false;
    }
    // A device that is busy or does not link only costs its turn: build leaves the members
    // untouched on failure and the next candidate is tried.
    for (auto& device : devices) {
        const TextPtr display(gst_device_get_display_name(device.get()));
        const std::string name = display ? display.get() : "camera";
        ElementPtr src(gst_device_create_element(device.get(), nullptr));
        if (!src) continue;
        // The new element's reference is floating; sinking it makes it the one that src already
        // counts as its own.
        gst_object_ref_sink(src.get());
        CapsPtr offered(gst_device_get_caps(device.get()));
        if (build(std::move(src), offered.get(), name, request)) return true;
    }
    return false;
}

bool CameraGStreamer::build(ElementPtr source, GstCaps* offered, const std::string& name,
                            const CameraRequest& request) {
    GstElement* made = gst_pipeline_new("selfie");
    gst_object_ref_sink(made);
    // Held from here on, so each early return below takes the pipeline to NULL and releases it.
    PipelinePtr pipeline(made);
    bool jpeg = false;
    CapsPtr mode = nearestMode(offered, request, jpeg);
    const ElementPtr filter = make("capsfilter");
    const ElementPtr decode = jpeg ? make("jpegdec") : nullptr;
    const ElementPtr rate = make("videorate");
    const ElementPtr convert = make("videoconvert");
    const ElementPtr scale = make("videoscale");
    const ElementPtr sink = make("appsink");
    if (!filter || !rate || !convert || !scale || !sink || (jpeg && !decode)) {
        debugLog("camera: a GStreamer element is missing (plugins base and good are needed)");
        return false;
    }
    // Without a mode the filter gets no caps, lets everything through and leaves the choice to the
    // source.
    if (mode) g_object_set(filter.get(), "caps", mode.get(), nullptr);
    // drop-only thins frames out but does not repeat them: a 30 fps source limited to 10 loses
    // about two in three, while a 5 fps source passes unchanged.
    g_object_set(rate.get(), "max-rate", request.fps > 0 ? request.fps : 10, "drop-only", TRUE, nullptr);
    CapsPtr rgba(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr));
    GstAppSink* appSink = GST_APP_SINK(sink.get());
    gst_app_sink_set_caps(appSink, rgba.get());
    // One frame queued at most, the old one dropped: the main thread wants the newest.
    gst_app_sink_set_max_buffers(appSink, 1);
    gst_app_sink_set_drop(appSink, TRUE);
    // Hands samples over on arrival instead of holding them until their timestamp is due on the
    // pipeline clock.
    g_object_set(sink.get(), "sync", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    // A lambda without captures converts to the C callback, so the object travels as the user
    // pointer. That pointer is not counted: the camera must outlive its running pipeline.
    callbacks.new_sample = [](GstAppSink* s, gpointer self) -> GstFlowReturn {
        return GstFlowReturn(onSample(s, self));
    };
    gst_app_sink_set_callbacks(appSink, &callbacks, this, nullptr);

    GstElement* src = source.get();
    gst_bin_add_many(GST_BIN(pipeline.get()), src, filter.get(), rate.get(), convert.get(), scale.get(), sink.get(),
                     nullptr);
    bool linked = false;
    // The decoder sits before videorate, because the elements from there on take raw video.
    if (decode) {
        gst_bin_add(GST_BIN(pipeline.get()), decode.get());
        linked = gst_element_link_many(src, filter.get(), decode.get(), rate.get(), convert.get(), scale.get(),
                                       sink.get(), nullptr);
    } else {
        linked = gst_element_link_many(src, filter.get(), rate.get(), convert.get(), scale.get(), sink.get(), nullptr);
    }
    if (!linked) {
        debugLog("camera: " + name + ": the pipeline does not link");
        return false;
    }
    // READY opens the device: a busy or forbidden camera fails here.
    if (gst_element_set_state(pipeline.get(), GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        debugLog("camera: " + name + " cannot be opened");
        return false; // the pipeline's owner takes it back to NULL
    }
    // Only a pipeline that got through READY reaches the members, so isOpen() means the device
    // could be opened at least once.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL); // closed again until it runs
    _pipeline = std::move(pipeline);
    _name = name;
    // A size of 0x0 in the log means that no mode was picked and the source chose.
    int w = 0, h = 0;
    if (mode) {
        const GstStructure* s = gst_caps_get_structure(mode.get(), 0);
        gst_structure_get_int(s, "width", &w);
        gst_structure_get_int(s, "height", &h);
    }
    debugLog("camera: " + name + " at " + std::to_string(w) + "x" + std::to_string(h) + " (asked " +
             std::to_string(request.width) + "x" + std::to_string(request.height) + ")");
    return true;
}

void CameraGStreamer::setRunning(bool running) {
    // After a failed start or a stream error _running is false again, so another setRunning(true)
    // gets past this test and retries.
    if (!_pipeline || running == _running) return;
    _running = running;
    // Stopped means the device is closed, so its light goes off.
    if (gst_element_set_state(_pipeline.get(), running ? GST_STATE_PLAYING : GST_STATE_NULL) ==
        GST_STATE_CHANGE_FAILURE) {
        debugLog("camera: " + _name + " does not start");
        gst_element_set_state(_pipeline.get(), GST_STATE_NULL);
        _running = false;
    }
    // Cleared after the change to NULL has ended the streaming thread; the other way round a late
    // frame could slip in and show up at the next start.
    if (!_running) _buffer.clear();
}

std::shared_ptr<const CameraFrame> CameraGStreamer::takeFrame() {
    if (!_pipeline) return nullptr;
    // Checked first, because an error found here stops the camera and the line below must then
    // return nothing.
    checkBus();
    return _running ? _buffer.take() : nullptr;
}

void CameraGStreamer::checkBus() {
    const GstObjectPtr<GstBus> bus(gst_element_get_bus(_pipeline.get()));
    // Popping does not wait, so this costs the frame loop little; messages of other types met on
    // the way are discarded.
    while (MessagePtr msg{gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR)}) {
        GError* raw = nullptr;
        gst_message_parse_error(msg.get(), &raw, nullptr);
        const ErrorPtr error(raw);
        debugLog("camera: " + _name + ": " + (error ? error->message : "stream error"));
        if (_running) {
            // Closes the device at the first error; further messages in the same round are only
            // logged.
            gst_element_set_state(_pipeline.get(), GST_STATE_NULL);
            _running = false;
        }
    }
}

// On GStreamer's streaming thread: copy the frame out and leave it for the main thread.
int CameraGStreamer::onSample(GstAppSink* sink, void* self) {
    auto* cam = static_cast<CameraGStreamer*>(self);
    const SamplePtr sample(gst_app_sink_pull_sample(sink));
    // No sample comes once the sink is stopping. Errors are not returned from here, so one
    // unusable sample does not end the stream.
    if (!sample) return GST_FLOW_OK;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    GstMapInfo map;
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())) &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        auto frame = std::make_shared<CameraFrame>();
        frame->width = GST_VIDEO_INFO_WIDTH(&info);
        frame->height = GST_VIDEO_INFO_HEIGHT(&info);
        frame->pitch = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
        // The stride counts bytes per row and may include padding, so the copy keeps it as pitch:
        // 640 RGBA pixels need at least 2560. A buffer shorter than stride × height is not read,
        // and the frame then carries no pixels.
        const size_t bytes = size_t(frame->pitch) * size_t(frame->height);
        if (map.size >= bytes) frame->rgba.assign(map.data, map.data + bytes);
        gst_buffer_unmap(buffer, &map);
        // Atomic, as framesReceived() may read it from another thread; the first frame is number
        // 1.
        frame->number = ++cam->_received;
        // The tap comes before put, which moves the pointer away.
        cam->tapFrame(frame);
        cam->_buffer.put(std::move(frame));
    }
    return GST_FLOW_OK;
}

} // namespace platform

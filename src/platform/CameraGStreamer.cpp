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

template <class T> struct GstUnref {
    void operator()(T* object) const {
        if (object) gst_object_unref(object);
    }
};
struct CapsUnref {
    void operator()(GstCaps* caps) const {
        if (caps) gst_caps_unref(caps);
    }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;
using DevicePtr = std::unique_ptr<GstDevice, GstUnref<GstDevice>>;

bool ensureInit() {
    static const bool ok = [] {
        GError* error = nullptr;
        const bool started = gst_init_check(nullptr, nullptr, &error);
        if (!started) debugLog(std::string("camera: GStreamer did not start: ") + (error ? error->message : "?"));
        if (error) g_error_free(error);
        return started;
    }();
    return ok;
}

// The device says it faces the user (the keys differ between device providers).
bool facesFront(GstDevice* device) {
    GstStructure* props = gst_device_get_properties(device);
    if (!props) return false;
    bool front = false;
    for (int i = 0, n = gst_structure_n_fields(props); i < n && !front; ++i) {
        const std::string key = gst_structure_nth_field_name(props, guint(i));
        if (key.find("location") == std::string::npos && key.find("facing") == std::string::npos) continue;
        const gchar* value = gst_structure_get_string(props, key.c_str());
        front = value && (g_ascii_strcasecmp(value, "front") == 0 || g_ascii_strcasecmp(value, "user") == 0);
    }
    gst_structure_free(props);
    return front;
}

// The devices to try, in order: the first front-facing one, then the first, then the second.
std::vector<DevicePtr> candidates() {
    std::vector<DevicePtr> all;
    std::unique_ptr<GstDeviceMonitor, GstUnref<GstDeviceMonitor>> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    if (!gst_device_monitor_start(monitor.get())) return {};
    for (GList* l = gst_device_monitor_get_devices(monitor.get()); l; l = g_list_delete_link(l, l))
        all.emplace_back(GST_DEVICE(l->data));
    gst_device_monitor_stop(monitor.get());
    std::vector<DevicePtr> out;
    auto addOnce = [&](GstDevice* d) {
        for (auto& o : out)
            if (o.get() == d) return;
        out.emplace_back(GST_DEVICE(gst_object_ref(d)));
    };
    for (auto& d : all)
        if (facesFront(d.get())) {
            addOnce(d.get());
            break;
        }
    for (size_t i = 0; i < all.size() && i < 2; ++i)
        addOnce(all[i].get());
    return out;
}

// The offered mode nearest the request: each offered structure fixated towards the request, the
// closest kept. Raw video is preferred; JPEG modes count only when a decoder is there.
CapsPtr nearestMode(GstCaps* offered, const CameraRequest& request, bool& jpeg) {
    jpeg = false;
    if (!offered || gst_caps_is_any(offered) || gst_caps_is_empty(offered)) return nullptr;
    GstElementFactory* jpegdec = gst_element_factory_find("jpegdec");
    const bool canDecodeJpeg = jpegdec != nullptr;
    if (jpegdec) gst_object_unref(jpegdec);
    GstStructure* best = nullptr;
    double bestScore = std::numeric_limits<double>::max();
    for (guint i = 0; i < gst_caps_get_size(offered); ++i) {
        const GstStructure* s = gst_caps_get_structure(offered, i);
        const bool isJpeg = gst_structure_has_name(s, "image/jpeg");
        if (!gst_structure_has_name(s, "video/x-raw") && !(isJpeg && canDecodeJpeg)) continue;
        GstStructure* c = gst_structure_copy(s);
        gst_structure_fixate_field_nearest_int(c, "width", request.width);
        gst_structure_fixate_field_nearest_int(c, "height", request.height);
        if (gst_structure_has_field(c, "framerate"))
            gst_structure_fixate_field_nearest_fraction(c, "framerate", request.fps, 1);
        int w = 0, h = 0;
        if (!gst_structure_get_int(c, "width", &w) || !gst_structure_get_int(c, "height", &h)) {
            gst_structure_free(c);
            continue;
        }
        double score = std::abs(w - request.width) / double(request.width) +
                       std::abs(h - request.height) / double(request.height) + (isJpeg ? 0.25 : 0.0);
        int num = 0, den = 1;
        if (gst_structure_get_fraction(c, "framerate", &num, &den) && den > 0 && num > 0)
            score += 0.1 * std::abs(double(num) / den - request.fps) / request.fps;
        if (score < bestScore) {
            if (best) gst_structure_free(best);
            best = c;
            bestScore = score;
            jpeg = isJpeg;
        } else {
            gst_structure_free(c);
        }
    }
    if (!best) return nullptr;
    GstCaps* caps = gst_caps_new_empty();
    gst_caps_append_structure(caps, best);
    return CapsPtr(caps);
}

GstElement* make(const char* factory) {
    return gst_element_factory_make(factory, nullptr);
}

} // namespace

std::string CameraGStreamer::chooseMode(const std::string& offered, const CameraRequest& request) {
    if (!ensureInit()) return {};
    CapsPtr caps(gst_caps_from_string(offered.c_str()));
    bool jpeg = false;
    CapsPtr mode = nearestMode(caps.get(), request, jpeg);
    if (!mode) return {};
    gchar* text = gst_caps_to_string(mode.get());
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

void CameraGStreamer::Unref::operator()(GstElement* element) const {
    if (element) gst_object_unref(element);
}

CameraGStreamer::CameraGStreamer(Source source) : _source(source) {}

CameraGStreamer::~CameraGStreamer() {
    if (_pipeline) gst_element_set_state(_pipeline.get(), GST_STATE_NULL);
}

bool CameraGStreamer::open(const CameraRequest& request) {
    if (_pipeline) return true;
    if (!ensureInit()) return false;
    if (_source == Source::Test) {
        ElementPtr src(make("videotestsrc"));
        if (!src) {
            debugLog("camera: videotestsrc is missing");
            return false;
        }
        gst_object_ref_sink(src.get());
        g_object_set(src.get(), "is-live", TRUE, "pattern", 0 /* colour bars */, "horizontal-speed", 4, nullptr);
        GstPad* pad = gst_element_get_static_pad(src.get(), "src");
        CapsPtr offered(pad ? gst_pad_get_pad_template_caps(pad) : nullptr);
        if (pad) gst_object_unref(pad);
        return build(std::move(src), offered.get(), "videotestsrc", request);
    }
    auto devices = candidates();
    if (devices.empty()) {
        debugLog("camera: no video source found");
        return false;
    }
    for (auto& device : devices) {
        gchar* display = gst_device_get_display_name(device.get());
        const std::string name = display ? display : "camera";
        g_free(display);
        ElementPtr src(gst_device_create_element(device.get(), nullptr));
        if (!src) continue;
        gst_object_ref_sink(src.get());
        CapsPtr offered(gst_device_get_caps(device.get()));
        if (build(std::move(src), offered.get(), name, request)) return true;
    }
    return false;
}

bool CameraGStreamer::build(ElementPtr source, GstCaps* offered, const std::string& name,
                            const CameraRequest& request) {
    ElementPtr pipeline(gst_pipeline_new("selfie"));
    gst_object_ref_sink(pipeline.get());
    bool jpeg = false;
    CapsPtr mode = nearestMode(offered, request, jpeg);
    GstElement* filter = make("capsfilter");
    GstElement* decode = jpeg ? make("jpegdec") : nullptr;
    GstElement* rate = make("videorate");
    GstElement* convert = make("videoconvert");
    GstElement* scale = make("videoscale");
    GstElement* sink = make("appsink");
    if (!filter || !rate || !convert || !scale || !sink || (jpeg && !decode)) {
        for (GstElement* e : {filter, decode, rate, convert, scale, sink})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        debugLog("camera: a GStreamer element is missing (plugins base and good are needed)");
        return false;
    }
    if (mode) g_object_set(filter, "caps", mode.get(), nullptr);
    g_object_set(rate, "max-rate", request.fps > 0 ? request.fps : 10, "drop-only", TRUE, nullptr);
    CapsPtr rgba(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr));
    gst_app_sink_set_caps(GST_APP_SINK(sink), rgba.get());
    // One frame queued at most, the old one dropped: the main thread wants the newest.
    gst_app_sink_set_max_buffers(GST_APP_SINK(sink), 1);
    gst_app_sink_set_drop(GST_APP_SINK(sink), TRUE);
    g_object_set(sink, "sync", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* s, gpointer self) -> GstFlowReturn {
        return GstFlowReturn(onSample(s, self));
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);

    GstElement* src = source.release();
    gst_bin_add_many(GST_BIN(pipeline.get()), src, filter, rate, convert, scale, sink, nullptr);
    bool linked = false;
    if (decode) {
        gst_bin_add(GST_BIN(pipeline.get()), decode);
        linked = gst_element_link_many(src, filter, decode, rate, convert, scale, sink, nullptr);
    } else {
        linked = gst_element_link_many(src, filter, rate, convert, scale, sink, nullptr);
    }
    gst_object_unref(src); // the bin holds it now
    if (!linked) {
        debugLog("camera: " + name + ": the pipeline does not link");
        return false;
    }
    // READY opens the device: a busy or forbidden camera fails here.
    if (gst_element_set_state(pipeline.get(), GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        debugLog("camera: " + name + " cannot be opened");
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        return false;
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    _pipeline = std::move(pipeline);
    _name = name;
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
    if (!_pipeline || running == _running) return;
    _running = running;
    // Stopped means the device is closed, so its light goes off.
    if (gst_element_set_state(_pipeline.get(), running ? GST_STATE_PLAYING : GST_STATE_NULL) ==
        GST_STATE_CHANGE_FAILURE) {
        debugLog("camera: " + _name + " does not start");
        gst_element_set_state(_pipeline.get(), GST_STATE_NULL);
        _running = false;
    }
    if (!_running) _buffer.clear();
}

std::shared_ptr<const CameraFrame> CameraGStreamer::takeFrame() {
    if (!_pipeline) return nullptr;
    checkBus();
    return _running ? _buffer.take() : nullptr;
}

void CameraGStreamer::checkBus() {
    std::unique_ptr<GstBus, GstUnref<GstBus>> bus(gst_element_get_bus(_pipeline.get()));
    while (GstMessage* msg = gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gst_message_parse_error(msg, &error, nullptr);
        debugLog("camera: " + _name + ": " + (error ? error->message : "stream error"));
        if (error) g_error_free(error);
        gst_message_unref(msg);
        if (_running) {
            gst_element_set_state(_pipeline.get(), GST_STATE_NULL);
            _running = false;
        }
    }
}

// On GStreamer's streaming thread: copy the frame out and leave it for the main thread.
int CameraGStreamer::onSample(GstAppSink* sink, void* self) {
    auto* cam = static_cast<CameraGStreamer*>(self);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        auto frame = std::make_shared<CameraFrame>();
        frame->width = GST_VIDEO_INFO_WIDTH(&info);
        frame->height = GST_VIDEO_INFO_HEIGHT(&info);
        frame->pitch = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
        const size_t bytes = size_t(frame->pitch) * size_t(frame->height);
        if (map.size >= bytes) frame->rgba.assign(map.data, map.data + bytes);
        gst_buffer_unmap(buffer, &map);
        frame->number = ++cam->_received;
        cam->tapFrame(frame);
        cam->_buffer.put(std::move(frame));
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

} // namespace platform

#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/CameraFrameBuffer.h"

typedef struct _GstElement GstElement;
typedef struct _GstAppSink GstAppSink;
typedef struct _GstCaps GstCaps;

namespace platform {

// The desktop camera on GStreamer: source → videorate (at most the asked rate) → videoconvert →
// videoscale → appsink in RGBA. The source is the device the device monitor finds (the first that
// says it faces the front, else the first, else the second) or, for `Source::Test`, videotestsrc
// with a moving pattern. The source gets the mode nearest the request; nothing fails for want of
// the exact one. Frames arrive on GStreamer's streaming thread and wait in a one-frame buffer.
class CameraGStreamer final : public Camera {
public:
    enum class Source { Device, Test };
    explicit CameraGStreamer(Source source);
    ~CameraGStreamer() override;
    CameraGStreamer(const CameraGStreamer&) = delete;
    CameraGStreamer& operator=(const CameraGStreamer&) = delete;

    bool open(const CameraRequest& request) override;
    bool isOpen() const override { return _pipeline != nullptr; }
    void setRunning(bool running) override;
    bool isRunning() const override { return _running; }
    std::shared_ptr<const CameraFrame> takeFrame() override;
    std::string name() const override { return _name; }

    // The mode taken from the offered caps (GStreamer's text form) for a request, as caps text;
    // empty when nothing usable is offered (then the source chooses).
    static std::string chooseMode(const std::string& offered, const CameraRequest& request);

    // Frames handed over by the streaming thread so far.
    uint64_t framesReceived() const { return _received.load(); }
    // Off the frame loop (tests): waits at most `timeout` until a frame waits to be taken.
    bool waitForFrame(std::chrono::milliseconds timeout) { return _buffer.waitForFrame(timeout); }

private:
    struct Unref {
        void operator()(GstElement* element) const;
    };
    // A pipeline is taken back to NULL (device closed, streaming thread stopped) before it goes.
    struct StopAndUnref {
        void operator()(GstElement* pipeline) const;
    };
    using ElementPtr = std::unique_ptr<GstElement, Unref>;
    using PipelinePtr = std::unique_ptr<GstElement, StopAndUnref>;

    static ElementPtr make(const char* factory);
    bool build(ElementPtr source, GstCaps* offered, const std::string& name, const CameraRequest& request);
    void checkBus();
    static int onSample(GstAppSink* sink, void* self);

    Source _source;
    PipelinePtr _pipeline;
    std::string _name;
    bool _running = false;
    CameraFrameBuffer _buffer;
    std::atomic<uint64_t> _received{0};
};

} // namespace platform

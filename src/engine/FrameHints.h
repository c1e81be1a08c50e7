#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Addresses the last frame's drawing went through (the renderer's kept frame, the stage's change
// list), asked for all at once when the next frame's first juggler pass begins. After a present
// those lines are cold, and asked for together their misses overlap instead of following one
// another through the frame. They are only prefetched, never read: an address that went stale
// meanwhile costs nothing. One list per thread, as each thread draws its own frames.
class FrameHints {
public:
    static constexpr int kMax = 16;
    static void note(const void* address) {
        List& l = _list;
        if (l.count < kMax) l.at[l.count++] = address;
    }
    // A frame went out. A present (the driver, a software rasteriser, the compositor) pushes the
    // frame step's code out of the caches as well, so the next pass asks for that too. Frames drawn
    // back to back keep their code cached: for them asking would only cost.
    static void notePresent() { _list.presented = true; }
    // Prefetches what was noted since the last call and starts a new list.
    static void warm() {
        List& l = _list;
        if (l.presented) {
            l.presented = false;
            if (!l.codeKnown) l.code = stepCode(), l.codeKnown = true;
#pragma GCC unroll 1 // short loops: unrolled they would be more code lines to fetch each frame
            for (size_t at = 0; at < l.code.bytes; at += 64)
                __builtin_prefetch(l.code.begin + at);
        }
#pragma GCC unroll 1
        for (int i = 0; i < l.count; ++i)
            __builtin_prefetch(l.at[i]);
        l.count = 0;
    }

    // The code every animated frame runs, kept together by the linker (FramePath.h); empty where the
    // toolchain does not bound it.
    struct CodeRange {
        const char* begin;
        size_t bytes;
    };
    static CodeRange stepCodeMarks();
    // The same when it is small enough to be worth asking for after a present, else empty.
    static constexpr size_t kMaxStepCode = 64 * 1024;
    static CodeRange stepCode();

private:
    struct alignas(64) List {
        const void* at[kMax];
        int count;
        bool presented, codeKnown; // on the count's line, which every call reads anyway
        CodeRange code;
    };
    static inline thread_local List _list{};
};

} // namespace engine

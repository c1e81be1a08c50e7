#pragma once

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
    // Prefetches what was noted since the last call and starts a new list.
    static void warm() {
        List& l = _list;
#pragma GCC unroll 1 // a short loop: unrolled it would be more code lines to fetch each frame
        for (int i = 0; i < l.count; ++i)
            __builtin_prefetch(l.at[i]);
        l.count = 0;
    }

private:
    struct List {
        const void* at[kMax];
        int count;
    };
    static inline thread_local List _list{};
};

} // namespace engine

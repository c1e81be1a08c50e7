#pragma once
#include <functional>

#include "engine/EventDispatcher.h"

// The back-key dispatcher: one optional callback, set or cleared by each screen in its animateIn.
class Backer {
public:
    Backer();
    ~Backer();
    static Backer& getInst();
    // Sets the callback (empty clears it).
    void cb(std::function<void()> callback) { _cb = std::move(callback); }
    bool hasCallback() const { return bool(_cb); }
    // Every key that reaches the stage comes here; only the back key runs the callback.
    void onKey(int keyCode);

private:
    std::function<void()> _cb;
    engine::ListenerToken _keyToken;
};

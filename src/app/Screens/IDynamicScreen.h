#pragma once

// Every screen: `animateIn` runs on every showing and rebuilds what the screen shows;
// `animateOut` is the screen's own leaving step, called from its controls or back-key callback.
class IDynamicScreen {
public:
    virtual ~IDynamicScreen() = default;
    virtual void animateIn() = 0;
    virtual void animateOut() = 0;
};

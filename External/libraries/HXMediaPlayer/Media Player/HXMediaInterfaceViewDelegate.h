#pragma once
// What the player's controls tell their owner (the player screen) and ask of it. Every message
// is optional: the defaults do nothing, and movieSize answers nothing unless overridden (the
// aspect check then changes nothing). Main thread only.

#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <optional>

namespace ui {
class Button;
class Event;
} // namespace ui

class HXMediaInterfaceViewDelegate {
public:
    virtual ~HXMediaInterfaceViewDelegate() = default;

    virtual std::optional<gfx::Size> movieSize() { return std::nullopt; }
    virtual std::int32_t movieViewRepeatMode() { return 0; }
    virtual bool movieViewShuffle() { return false; }
    virtual void movieViewSetShuffleOn(bool on) { (void)on; }
    virtual void movieViewSetRepeatMode(std::int32_t mode) { (void)mode; }
    virtual void movieViewPlay() {}
    virtual void movieViewBack() {}
    virtual void movieViewForward() {}
    virtual void movieViewStop() {}
    virtual void movieViewAspect() {}
    virtual void movieViewFullscreen() {}
    virtual void movieViewOrientationLock() {}
    virtual void movieViewFastForward(bool began) { (void)began; }
    virtual void movieViewRewind(bool began) { (void)began; }
    virtual void movieViewChangedPosition(double seconds) { (void)seconds; }
    virtual void movieViewSelectedStreams(ui::Button& button) { (void)button; }
    virtual void movieViewEOF() {}
    virtual void movieViewControlsHidden() {}
    virtual void movieViewControlsShown() {}
    virtual void movieViewTouchesBegan(const ui::Event* event) { (void)event; }
    virtual void movieViewTouchesMoved(const ui::Event* event) { (void)event; }
    // Declared for owners; the controls never send these.
    virtual bool movieViewCanGoBack() { return true; }
    virtual bool movieViewCanGoForward() { return true; }
    virtual void movieViewPause() {}
};

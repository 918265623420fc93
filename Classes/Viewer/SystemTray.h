#pragma once
// The pull-down tray of the iPhone frame: a drag down from the top of the view it is attached to
// pulls it out. For now it carries its attachment (the pan recogniser on that view); the tray's
// content comes with the viewer.
//
// Main thread only.

#include "Platform/UIKit/PanGestureRecognizer.h"
#include "Platform/UIKit/View.h"

#include <memory>

class SystemTray : public ui::View {
    FND_OBJECT()
public:
    explicit SystemTray(gfx::Rect frame = {});
    ~SystemTray() override;

    // Adds the tray's pan recogniser to the view.
    void attachToView(const std::shared_ptr<ui::View>& view);
    // Takes the recogniser off the view again; the view itself is left as it is.
    void unattachFromView();

    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    std::shared_ptr<ui::View> attachedView() const { return attachedView_.lock(); }

private:
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::weak_ptr<ui::View> attachedView_;
};

#pragma once
// The arrow that points from the iPad detail pane at the side bar row of the screen shown. The
// theme says how it moves to a new row (slides, or shrinks away and grows back), where it sits
// relative to its target and in which view it lives; the detail pane moves it.
//
// Main thread only.

#include "Platform/UIKit/ImageView.h"

class QNArrowView : public ui::ImageView {
    FND_OBJECT()
public:
    enum AnimationType : unsigned { Slide = 0, ShrinkAndGrow = 1 };
    // viewSuperviewType 1: in the side bar's view; otherwise in the detail pane's.
    static constexpr unsigned kInSideBar = 1;

    explicit QNArrowView(gfx::Rect frame = {});

    unsigned animationType() const { return animationType_; }
    void setAnimationType(unsigned type) { animationType_ = type; }
    fnd::Size viewOffset() const { return viewOffset_; }
    void setViewOffset(fnd::Size offset) { viewOffset_ = offset; }
    unsigned viewSuperviewType() const { return viewSuperviewType_; }
    void setViewSuperviewType(unsigned type) { viewSuperviewType_ = type; }

private:
    unsigned animationType_ = Slide;
    fnd::Size viewOffset_;
    unsigned viewSuperviewType_ = 0;
};

#pragma once
// The slide show's paging scroll view: it tells the slide show that owns it of touches that
// begin and end on it before handling them itself. Main thread only.

#include "Platform/UIKit/ScrollView.h"

#include <memory>

// The owner that hears of the scroll view's touches.
class SSUIScrollViewParent {
public:
    virtual ~SSUIScrollViewParent() = default;
    virtual void scrollViewTouchesBegan(const ui::TouchSet& touches, const ui::Event* event) = 0;
    virtual void scrollViewTouchesEnded(const ui::TouchSet& touches, const ui::Event* event) = 0;
};

class SSUIScrollView : public ui::ScrollView {
    FND_OBJECT()
public:
    explicit SSUIScrollView(ui::Rect frame = {}) : ui::ScrollView(frame) {}

    std::shared_ptr<SSUIScrollViewParent> parent() const { return parent_.lock(); }
    void setParent(std::weak_ptr<SSUIScrollViewParent> parent) { parent_ = std::move(parent); }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

private:
    std::weak_ptr<SSUIScrollViewParent> parent_;
};

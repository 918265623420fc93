#pragma once
// The view of the iPad split container: a background under the two panes, and a hook that lets
// the container place the panes before every layout pass (it re-places them while turning).
//
// Main thread only.

#include "Platform/UIKit/View.h"

#include <memory>

class BackgroundView;

class QNRootViewDelegate {
public:
    virtual ~QNRootViewDelegate() = default;
    virtual void rootViewLayoutSubviews() = 0;
};

class QNRootView : public ui::View {
    FND_OBJECT()
public:
    explicit QNRootView(gfx::Rect frame = {});

    void setDelegate(std::weak_ptr<QNRootViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<BackgroundView>& backgroundView() const { return backgroundView_; }

protected:
    void layoutSubviews() override;

private:
    std::weak_ptr<QNRootViewDelegate> delegate_;
    std::shared_ptr<BackgroundView> backgroundView_;
};

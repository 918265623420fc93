#include "Classes/Frame/iPad/QNRootView.h"

#include "Classes/Info Slides/BackgroundView.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/Look.h"

FND_DEFINE_CLASS(QNRootView, "QNRootView", ui::View, c) { c.factory(); }

QNRootView::QNRootView(gfx::Rect frame) : ui::View(frame), backgroundView_(std::make_shared<BackgroundView>(frame)) {
    backgroundView_->setBackgroundColor(ui::look::color("BarColor"));
    addSubview(backgroundView_);
}

void QNRootView::layoutSubviews() {
    if (auto d = delegate_.lock()) d->rootViewLayoutSubviews();
    ui::View::layoutSubviews();
    backgroundView_->setFrame(bounds());
}

#include "Classes/Import/Browser/BrowserView.h"

FND_DEFINE_CLASS(BrowserView, "BrowserView", ui::View, c) {}

std::shared_ptr<BrowserView> BrowserView::make(ui::Rect frame) {
    std::shared_ptr<BrowserView> view(new BrowserView(frame));
    view->setBackgroundColor(gfx::Color::whiteColor());
    view->webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, frame.size.width, frame.size.height));
    view->webView_->setScalesPageToFit(true);
    view->addSubview(view->webView_);
    view->headerView_ = BrowserHeaderView::make(ui::Rect(0, 0, frame.size.width, 51));
    view->headerView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    view->addSubview(view->headerView_);
    view->setNeedsLayout();
    return view;
}

void BrowserView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    if (headerView_->modeiPad()) {
        headerView_->setFrame(ui::Rect(0, 0, W, 75));
        webView_->setFrame(ui::Rect(0, 67, W, std::max(0.0, H - 67)));
    } else {
        headerView_->setFrame(ui::Rect(0, -1, W, 51));
        webView_->setFrame(ui::Rect(0, 41, W, std::max(0.0, H - 41)));
    }
    headerView_->layoutBackground();
}

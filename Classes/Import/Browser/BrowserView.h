#pragma once
// The browser screen's root view: the web view (pages scaled to fit) under the header, which
// covers the web view's top few points.

#include "Classes/Import/Browser/BrowserHeaderView.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/WebView.h"

#include <memory>

class BrowserView : public ui::View {
    FND_OBJECT()
public:
    static std::shared_ptr<BrowserView> make(ui::Rect frame);

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<BrowserHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::View>& addressView() const { return addressView_; }
    void setAddressView(std::shared_ptr<ui::View> view) { addressView_ = std::move(view); }

protected:
    explicit BrowserView(ui::Rect frame) : ui::View(frame) {}
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<BrowserHeaderView> headerView_;
    std::shared_ptr<ui::View> addressView_;
};

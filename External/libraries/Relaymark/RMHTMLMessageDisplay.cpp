#include "External/libraries/Relaymark/RMHTMLMessageDisplay.h"

#include "External/libraries/Relaymark/RMResponseHandlerEvent.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/ApplicationDelegate.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

namespace {

bool property(const char* key) {
    const fnd::Dictionary properties = Relaymark::sharedInstance().applicationProperties();
    auto found = properties.find(key);
    return found != properties.end() && found->second.boolValue();
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::shared_ptr<ui::View> mainView() {
    ui::Application& app = ui::Application::sharedApplication();
    if (auto delegate = app.delegate())
        if (auto window = delegate->window())
            if (auto root = window->rootViewController()) return root->view();
    auto windows = app.windows();
    if (windows.empty()) return nullptr;
    if (auto root = windows.front()->rootViewController()) return root->view();
    return windows.front();
}

} // namespace

std::shared_ptr<RMHTMLMessageDisplay> RMHTMLMessageDisplay::make(std::shared_ptr<RMHTMLMessage> message) {
    return std::shared_ptr<RMHTMLMessageDisplay>(new RMHTMLMessageDisplay(std::move(message)));
}

void RMHTMLMessageDisplay::show() {
    if (auto view = mainView()) showInView(view, gfx::EdgeInsets{5, 0, 0, 0});
}

void RMHTMLMessageDisplay::showInView(const std::shared_ptr<ui::View>& view) {
    showInView(view, gfx::EdgeInsets{});
}

void RMHTMLMessageDisplay::showInView(const std::shared_ptr<ui::View>& view, gfx::EdgeInsets outerPadding) {
    if (!view || panel_) return;
    self_ = shared_from_this();
    if (property("RM_HTMLPOPUP_NO_TITLE")) message_->title.clear();

    panel_ = ModalPanelView::make(view->bounds(), message_->title.empty() ? std::nullopt
                                                                          : std::optional<std::string>(message_->title));
    panel_->setBorderWidth(2);
    panel_->setCornerRadius(8);
    panel_->setMargin(8);
    panel_->setOuterPadding(outerPadding);
    const bool pad = fnd::Device::idiom() == fnd::InterfaceIdiom::Pad;
    panel_->setOuterMargin(pad && property("RM_HTMLPOPUP_IPAD_SMALL") ? 200 : 20);
    panel_->setCloseButtonOnRight(property("RM_HTMLPOPUP_CLOSE_ON_RIGHT"));
    std::weak_ptr<RMHTMLMessageDisplay> weak = weak_from_this();
    panel_->setOnClosePressed([weak] {
        if (auto self = weak.lock()) self->close(true);
    });
    panel_->layoutIfNeeded();

    const auto& content = panel_->contentView();
    webView_ = std::make_shared<ui::WebView>(content->bounds());
    webView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    webView_->setDelegate(weak);
    webView_->setScalesPageToFit(!property("RM_HTMLPOPUP_DONT_SCALE"));
    content->addSubview(webView_);

    view->addSubview(panel_);
    panel_->showFromPoint(ui::Point{view->bounds().midX(), view->bounds().midY()});
    webView_->loadRequest(fnd::URLRequest(fnd::URL::parse(message_->url)));

    if (message_->closeButtonDelay != 0) {
        panel_->closeButton()->setAlpha(0);
        if (message_->closeButtonDelay > 0)
            fnd::RunLoop::main().performAfterDelay(double(message_->closeButtonDelay), [weak] {
                if (auto self = weak.lock()) self->showCloseButton();
            });
    }
    fnd::NotificationCenter::defaultCenter().post(kRelaymarkNotificationMessageAppeared, message_.get());
}

void RMHTMLMessageDisplay::showCloseButton() {
    if (!panel_) return;
    auto button = panel_->closeButton();
    ui::View::animateWithDuration(kCloseButtonFade, [button] { button->setAlpha(1); });
}

bool RMHTMLMessageDisplay::webViewShouldStartLoadWithRequest(ui::WebView&, const fnd::URLRequest& request,
                                                             ui::WebViewNavigationType) {
    const std::string t = request.url() ? request.url()->absoluteString() : std::string();
    const std::string store = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("RMStoreWebAddressPrefix").stringValue();
    bool load = true;
    if (t.rfind("itms:", 0) == 0 || (!store.empty() && t.rfind(store, 0) == 0) || contains(t, "#external")) {
        if (auto url = fnd::URL::parse(t)) ui::Application::sharedApplication().openURL(*url);
        load = false;
    } else if (contains(t, "#internal")) {
        fnd::NotificationCenter::defaultCenter().post(kRelaymarkNotificationLinkInternal, &t);
        load = false;
    }
    if (contains(t, "*close") || contains(t, "#close")) {
        // Closing from the page's own link posts no disappearance.
        std::weak_ptr<RMHTMLMessageDisplay> weak = weak_from_this();
        fnd::RunLoop::main().perform([weak] {
            if (auto self = weak.lock()) self->close(false);
        });
    }
    return load;
}

void RMHTMLMessageDisplay::close(bool notify) {
    if (!panel_) return;
    auto keep = shared_from_this();
    panel_->hideWithCompletion([this, keep, notify] {
        panel_->setOnClosePressed(nullptr);
        webView_->setDelegate({});
        webView_->stopLoading();
        panel_->removeFromSuperview();
        if (notify)
            fnd::NotificationCenter::defaultCenter().post(kRelaymarkNotificationMessageDisappeared, message_.get());
        self_.reset();
    });
}

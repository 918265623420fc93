#include "External/libraries/HXUI/WebModalViewController.h"

#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

FND_DEFINE_CLASS(WebModalViewController, "WebModalViewController", ui::ViewController, c) {
    c.factory();
}

using ui::Rect;

namespace {

std::shared_ptr<ui::Window> firstWindow() {
    auto windows = ui::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}

} // namespace

WebModalViewController::WebModalViewController() {
    setWantsFullScreenLayout(true);
}

WebModalViewController::~WebModalViewController() = default;

WebModalViewController::Ptr WebModalViewController::initWithURLString(const std::string& urlString) {
    auto controller = std::make_shared<WebModalViewController>();
    controller->setURLString(urlString);
    return controller;
}

WebModalViewController::Ptr WebModalViewController::initWithHTML(const std::string& html) {
    auto controller = std::make_shared<WebModalViewController>();
    controller->setData(fnd::Data(html.begin(), html.end()));
    return controller;
}

void WebModalViewController::loadView() {
    auto window = firstWindow();
    const Rect frame = window ? window->frame() : ui::Screen::mainScreen()->bounds();
    auto v = std::make_shared<ui::View>(Rect(0, 0, frame.width(), frame.height()));
    v->setBackgroundColor(gfx::Color(1, 1, 1));
    activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    activityIndicator_->setHidesWhenStopped(true);
    v->addSubview(activityIndicator_);
    if (includeNavBar_) {
        navBar_ = std::make_shared<ui::NavigationBar>(Rect(0, 0, frame.width(), 50));
        navBar_->setBarStyle(navBarStyle());
        navBar_->setTranslucent(true);
        auto item = std::make_shared<ui::NavigationItem>(title());
        auto self = sharedSelf<WebModalViewController>();
        item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done, fnd::TargetAction(self, "actionDone", &WebModalViewController::actionDone)));
        navBar_->pushNavigationItem(item, false);
        v->addSubview(navBar_);
        navBar_->sizeToFit();
    }
    setView(v);
}

void WebModalViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (webView_) return;
    auto v = view();
    webView_ = std::make_shared<ui::WebView>(v->bounds());
    webView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(sharedSelf<WebModalViewController>()));
    v->insertSubviewAtIndex(webView_, 0);
    centreIndicator();
    activityIndicator_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin |
                                            ui::ViewAutoresizingFlexibleRightMargin);
    if (navBar_) navBar_->setFrame(Rect(0, 0, v->bounds().width(), 50));
    loadPage();
}

void WebModalViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    centreIndicator();
    activityIndicator_->startAnimating();
}

void WebModalViewController::centreIndicator() {
    if (!webView_ || !activityIndicator_) return;
    const Rect b = webView_->frame();
    activityIndicator_->setCenter({b.width() / 2, b.height() / 2});
}

void WebModalViewController::loadPage() {
    if (data_) {
        // Shown as given, with the page address (if any) as the base for its links.
        std::optional<fnd::URL> base;
        if (!urlString_.empty()) base = fnd::URL::parse(urlString_);
        webView_->loadData(*data_, "text/html", "utf-8", base);
        return;
    }
    if (auto url = fnd::URL::parse(urlString_)) {
        webView_->loadRequest(fnd::URLRequest(*url));
    } else {
        fnd::URLError error;
        error.code = fnd::URLError::BadURL;
        webViewDidFailLoadWithError(*webView_, error);
    }
}

void WebModalViewController::show() {
    if (auto window = firstWindow()) window->addSubview(view());
}

void WebModalViewController::hide() {
    if (isViewLoaded()) view()->removeFromSuperview();
}

void WebModalViewController::actionDone() {
    // The delegate may let go of this controller while it is told.
    auto self = sharedSelf<WebModalViewController>();
    if (auto d = delegate()) d->webModalDone(*this);
    hide();
}

unsigned WebModalViewController::supportedInterfaceOrientations() const {
    return portraitOnly_ ? unsigned(ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown)
                         : unsigned(ui::InterfaceOrientationMaskAll);
}

std::optional<bool> WebModalViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    return (supportedInterfaceOrientations() & (1u << unsigned(o))) != 0;
}

bool WebModalViewController::webViewShouldStartLoadWithRequest(ui::WebView&, const fnd::URLRequest& request,
                                                               ui::WebViewNavigationType type) {
    if (type != ui::WebViewNavigationType::LinkClicked) return true;
    return shouldLoadLink(request.url() ? request.url()->absoluteString() : std::string());
}

bool WebModalViewController::shouldLoadLink(const std::string& address) {
    if (address.find("#done") != std::string::npos) {
        actionDone();
        return false;
    }
    if (address.find("#internal") == std::string::npos && address.find("#external") != std::string::npos) {
        if (auto url = fnd::URL::parse(address)) ui::Application::sharedApplication().openURL(*url);
    }
    return true;
}

void WebModalViewController::webViewDidStartLoad(ui::WebView&) {
    if (activityIndicator_) activityIndicator_->startAnimating();
}

void WebModalViewController::webViewDidFinishLoad(ui::WebView&) {
    if (activityIndicator_) activityIndicator_->stopAnimating();
}

void WebModalViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::URLError&) {
    MessageAlert::showErrorMessage("Problem contacting server");
    if (activityIndicator_) activityIndicator_->stopAnimating();
}

#include "Classes/Import/Browser/BrowserBaseViewController.h"

#include "Classes/Import/Browser/BrowserUIWebViewAdditions.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/ActionSheet.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/LongPressGestureRecognizer.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Window.h"

#include <fstream>
#include <sstream>

FND_DEFINE_CLASS(BrowserBaseViewController, "BrowserBaseViewController", ui::ViewController, c) {}

namespace {

std::string infoText(const char* key) {
    return fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(key).stringValue();
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) parts.push_back(std::exchange(part, {}));
        else part += c;
    }
    parts.push_back(part);
    return parts;
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

BrowserBaseViewController::BrowserBaseViewController() = default;

BrowserBaseViewController::~BrowserBaseViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (holdsIdleTimer_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
    if (auto web = webView()) {
        web->setDelegate({});
        web->stopLoading();
    }
    if (movieGestureRecognizer_)
        if (auto view = movieGestureRecognizer_->view()) view->removeGestureRecognizer(movieGestureRecognizer_);
}

std::optional<fnd::URL> BrowserBaseViewController::searchURL(const std::string& text) {
    const std::string host = infoText("BrowserSearchHost");
    if (host.empty()) return std::nullopt;
    return fnd::URL::parse("https://" + host + "/search?q=" + fnd::text::percentEncodedComponent(text));
}

std::optional<fnd::URL> BrowserBaseViewController::addressForTypedText(const std::string& typed) {
    std::string text = typed;
    if (split(text, '.').size() == 1) text = "www." + text + ".com";
    if (!startsWith(text, "http://") && !startsWith(text, "https://")) text = "http://" + text;
    return fnd::URL::parse(text);
}

std::shared_ptr<ui::WebView> BrowserBaseViewController::webView() const {
    return browserView_ ? browserView_->webView() : nullptr;
}

std::shared_ptr<BrowserDB> BrowserBaseViewController::browserDB() {
    if (!browserDB_) browserDB_ = BrowserDB::makeFromBundle();
    return browserDB_;
}

void BrowserBaseViewController::setPage(std::shared_ptr<BrowserPageItem> page) {
    page_ = std::move(page);
    updateHeaderURL();
}

// --- Loading ---------------------------------------------------------------------------------------

void BrowserBaseViewController::loadAddress(const std::string& text, bool addToHistory) {
    setPercentComplete(0);
    loadURL(addressForTypedText(text), addToHistory);
}

void BrowserBaseViewController::loadURL(const std::optional<fnd::URL>& url, bool addToHistory) {
    loadPage(std::make_shared<BrowserPageItem>(url), addToHistory);
}

void BrowserBaseViewController::loadPage(const std::shared_ptr<BrowserPageItem>& page, bool addToHistory) {
    stopLoading();
    setPage(page);
    if (!page->url()) {
        MessageAlert::showErrorMessage("Invalid URL");
    } else {
        pageWillLoad(page, addToHistory);
    }
    if (auto web = webView()) {
        if (page->url()) web->loadRequest(fnd::URLRequest(*page->url()));
        else web->loadRequest(fnd::URLRequest(std::nullopt));
    }
    if (addToHistory && page->url()) page->setLastAccessDate(fnd::Date::now());
}

void BrowserBaseViewController::pageWillLoad(const std::shared_ptr<BrowserPageItem>& page, bool addToHistory) {
    setPage(page);
    if (addToHistory) addPageToHistory(page);
    requestFromExplicitLoad_ = true;
    loading_ = true;
    setPercentComplete(0.1f);
    browserUpdateState();
}

void BrowserBaseViewController::refresh() {
    if (page_) loadPage(page_, false);
}

void BrowserBaseViewController::stopLoading() {
    if (auto web = webView()) web->stopLoading();
    // A stop always takes the progress back to 0: with the load still counted as running, a value
    // below the current one would be ignored, so the load ends first.
    loading_ = false;
    setPercentComplete(0);
}

void BrowserBaseViewController::browserBack() {
    if (!state_) return;
    if (auto item = state_->historyBack()) loadPage(item, false);
}

void BrowserBaseViewController::browserForward() {
    if (!state_) return;
    if (auto item = state_->historyForward()) loadPage(item, false);
}

bool BrowserBaseViewController::browserCanGoBack() const {
    return state_ && state_->canGoBack();
}

bool BrowserBaseViewController::browserCanGoForward() const {
    return state_ && state_->canGoForward();
}

void BrowserBaseViewController::addPageToHistory(const std::shared_ptr<BrowserPageItem>& page) {
    if (!state_) state_ = std::make_shared<BrowserState>();
    state_->addToHistory(page);
    browserUpdateState();
}

void BrowserBaseViewController::browserUpdateState() {
    updateToolbarButtonStates();
    if (headerView_) headerView_->updateButtonStates();
}

void BrowserBaseViewController::updateToolbarButtonStates() {
    if (toolbarButtonBack_) toolbarButtonBack_->setEnabled(browserCanGoBack());
    if (toolbarButtonForward_) toolbarButtonForward_->setEnabled(browserCanGoForward());
    if (toolbarButtonShare_) toolbarButtonShare_->setEnabled(page_ && page_->url());
}

void BrowserBaseViewController::setPercentComplete(float percent) {
    if (!loading_ && percent > 0 && percent < 1) return;
    if (loading_ && percent < percentComplete_) return;
    if (percent == 1 && percentComplete_ == 1) return;
    percentComplete_ = percent;
    if (headerView_) headerView_->addressBar()->setPercentDone(percent);
    if (checkForTitle_ && percentComplete_ >= 0.2f)
        if (auto web = webView()) {
            const std::string title = web->stringByEvaluatingJavaScriptFromString("document.title");
            if (!title.empty() && title != currentTitle_) {
                foundTitle(title);
                checkForTitle_ = false;
            }
        }
    if (percentComplete_ == 1) finishedLoad();
}

void BrowserBaseViewController::foundTitle(const std::string& title) {
    setCurrentTitle(title);
    if (!page_) return;
    page_->setTitle(title);
    // A page enters the history only here, once its title is known.
    if (auto db = browserDB()) db->addOrUpdateBrowserPageItem(*page_);
}

void BrowserBaseViewController::setCurrentTitle(const std::string& title) {
    if (title == currentTitle_) return;
    currentTitle_ = title;
    if (headerView_ && headerView_->titleLabel()) headerView_->titleLabel()->setText(title);
    if (auto label = std::dynamic_pointer_cast<ui::Label>(navigationItem()->titleView())) label->setText(title);
}

void BrowserBaseViewController::finishedLoad() {
    fnd::NotificationCenter::defaultCenter().post(kBrowserFinishedLoadNotification, this);
    disableDefaultCallout();
    loadSupportJS();
    if (auto web = webView()) web->stringByEvaluatingJavaScriptFromString("fixPopups();");
    if (headerView_) headerView_->addressBar()->setPercentDone(0);
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    loading_ = false;
}

void BrowserBaseViewController::updateHeaderURL() {
    if (headerView_) headerView_->addressBar()->setUrl(page_ ? page_->absoluteString() : std::string());
}

void BrowserBaseViewController::performSearch(const std::string& text) {
    auto url = searchURL(text);
    stopLoading();
    loadURL(url, true);
    BrowserSearchTerm term(text, fnd::Date::now());
    if (auto db = browserDB()) db->addOrUpdateSearchItem(term);
}

void BrowserBaseViewController::actionOpenPopup(const std::string& address) {
    loadURL(fnd::URL::parse(address), true);
}

// --- Leaving the browser -----------------------------------------------------------------------------

void BrowserBaseViewController::loadExternalURL(const fnd::URL& url) {
    if (auto d = delegate())
        if (d->browserItemActionSend(*this, page_.get(), headerView_ ? headerView_->actionButton().get() : nullptr))
            return;
    const std::string message = fnd::Bundle::mainBundle()->localizedString("OpenExternalURL", " ");
    const std::string title = StringCategories::truncatedStringOfLength(url.absoluteString(), 30);
    auto self = sharedSelf<BrowserBaseViewController>();
    MessageAlert::showYesNoMessage(message == " " ? std::string() : message, title,
                                   fnd::TargetAction(self, "loadExternalURLConfirmed:",
                                                     std::function<void(BrowserBaseViewController&, fnd::Object*)>(
                                                         [url](BrowserBaseViewController& c, fnd::Object*) {
                                                             c.loadExternalURLConfirmed(url);
                                                         })));
}

void BrowserBaseViewController::loadExternalURLConfirmed(const fnd::URL& url) {
    ui::Application::sharedApplication().openURL(url);
}

void BrowserBaseViewController::shareShowInBrowser(const std::optional<fnd::URL>& url) {
    if (url) loadExternalURL(*url);
}

// --- Menus -------------------------------------------------------------------------------------------

std::vector<HXActionSheetItem::Ptr> BrowserBaseViewController::shareItems() {
    std::weak_ptr<BrowserBaseViewController> weak = weakSelf<BrowserBaseViewController>();
    return {HXActionSheetItem::actionWithTitle("Open in Browser", [weak] {
        if (auto self = weak.lock()) self->shareShowInBrowser(self->page_ ? self->page_->url() : std::nullopt);
    })};
}

std::shared_ptr<ui::View> BrowserBaseViewController::hostingView() const {
    std::shared_ptr<ui::View> view = browserView_;
    for (int i = 0; i < 3 && view && view->superview(); ++i) view = view->superview();
    return view;
}

void BrowserBaseViewController::showShareMenuFrom(const std::shared_ptr<ui::View>& from) {
    auto sheet = HXActionSheet::make("Share", std::shared_ptr<HXActionSheetDelegate>(), shareItems());
    sheet->setLayoutStyle(1);
    if (DeviceType::isiPadUI() && from) sheet->showFromView(from, browserView_, true);
    else sheet->showInView(hostingView());
}

void BrowserBaseViewController::toolbarActionShare() {
    showShareMenuFrom(browserView_);
}

void BrowserBaseViewController::headerViewShowInBrowser(BrowserHeaderView&, ui::Button* button) {
    std::shared_ptr<ui::View> from;
    if (button && headerView_)
        for (const auto& b : headerView_->buttons())
            if (b.get() == button) from = b;
    showShareMenuFrom(from);
}

void BrowserBaseViewController::headerViewMinimise(BrowserHeaderView&) {
    if (auto d = delegate()) d->browserMinimise(*this);
}

void BrowserBaseViewController::showContextMenuForTags(const std::map<std::string, std::string>&, ui::Point) {
    auto sheet = std::make_shared<ui::ActionSheet>("Contextual Menu", nullptr, std::string("Cancel"), std::nullopt,
                                                   std::vector<std::string>{"Open Page in Browser"});
    sheet->showInView(webView());
}

void BrowserBaseViewController::openContextualMenuAt(ui::Point pagePoint, ui::Point viewPoint) {
    auto web = webView();
    if (!web) return;
    loadSupportJS();
    const std::string answer = web->stringByEvaluatingJavaScriptFromString(
        "MyAppGetHTMLElementsAtPoint(" + std::to_string(int(pagePoint.x)) + "," + std::to_string(int(pagePoint.y)) +
        ");");
    std::map<std::string, std::string> tags;
    for (const std::string& piece : split(answer, ',')) {
        auto parts = split(piece, '|');
        if (parts.size() > 1) tags[parts[0]] = parts[1];
    }
    showContextMenuForTags(tags, viewPoint);
}

void BrowserBaseViewController::contextualMenuAction(ui::GestureRecognizer& gesture) {
    auto web = webView();
    if (!web) return;
    const ui::Point p = gesture.locationInView(web.get());
    const ui::Point o = BrowserUIWebViewAdditions::scrollOffset(*web);
    const double width = web->frame().size.width;
    const double r = width > 0 ? BrowserUIWebViewAdditions::windowSize(*web).width / width : 1;
    openContextualMenuAt(ui::Point{o.x + r * p.x, o.y + r * p.y}, p);
}

void BrowserBaseViewController::customCalloutWebViewLongPress(ui::GestureRecognizer& gesture) {
    if (gesture.state() == ui::GestureRecognizer::State::Began) {
        contextualMenuAction(gesture);
        inCustomCalloutGestureHandler_ = true;
    } else if (gesture.state() == ui::GestureRecognizer::State::Ended) {
        inCustomCalloutGestureHandler_ = false;
    }
}

void BrowserBaseViewController::enableCustomCallback() {
    disableDefaultCallout();
    auto web = webView();
    if (!web) return;
    calloutGestureRecognizer_ = std::make_shared<ui::LongPressGestureRecognizer>();
    calloutGestureRecognizer_->addTarget(fnd::TargetAction(
        sharedSelf<BrowserBaseViewController>(), "customCalloutWebViewLongPress:",
        std::function<void(BrowserBaseViewController&, fnd::Object*)>([](BrowserBaseViewController& c, fnd::Object* g) {
            if (auto* gesture = dynamic_cast<ui::GestureRecognizer*>(g)) c.customCalloutWebViewLongPress(*gesture);
        })));
    calloutGestureRecognizer_->setDelegate(weakSelf<BrowserBaseViewController>());
    web->addGestureRecognizer(calloutGestureRecognizer_);
}

void BrowserBaseViewController::disableDefaultCallout() {
    auto web = webView();
    if (!web) return;
    web->stringByEvaluatingJavaScriptFromString("document.body.style.webkitTouchCallout='none';");
    web->stringByEvaluatingJavaScriptFromString("document.body.style.webkitUserSelect='none';");
}

void BrowserBaseViewController::loadSupportJS() {
    auto web = webView();
    if (!web) return;
    auto path = fnd::Bundle::mainBundle()->pathForResource("browser", "js");
    if (!path) return;
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream script;
    script << in.rdbuf();
    web->stringByEvaluatingJavaScriptFromString(script.str());
}

bool BrowserBaseViewController::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&,
                                                                               ui::GestureRecognizer& other) {
    // The web view's own long press waits for ours and stays off.
    if (dynamic_cast<ui::LongPressGestureRecognizer*>(&other) && &other != calloutGestureRecognizer_.get() &&
        &other != movieGestureRecognizer_.get()) {
        if (calloutGestureRecognizer_) other.requireGestureRecognizerToFail(calloutGestureRecognizer_);
        other.setEnabled(false);
    }
    return true;
}

// --- Full-screen movies -------------------------------------------------------------------------------

void BrowserBaseViewController::playerWillEnterFullscreen(const std::string& moviePath) {
    // One disable per full-screen movie, given back once when it ends.
    if (!holdsIdleTimer_) {
        DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true);
        holdsIdleTimer_ = true;
    }
    currentMoviePath_ = moviePath;
    if (movieGestureRecognizer_) return;
    auto windows = ui::Application::sharedApplication().windows();
    if (windows.empty()) return;
    movieGestureRecognizer_ = std::make_shared<ui::LongPressGestureRecognizer>();
    movieGestureRecognizer_->addTarget(fnd::TargetAction(
        sharedSelf<BrowserBaseViewController>(), "moviePlayerLongPress:",
        std::function<void(BrowserBaseViewController&, fnd::Object*)>([](BrowserBaseViewController& c, fnd::Object* g) {
            if (auto* gesture = dynamic_cast<ui::GestureRecognizer*>(g)) c.moviePlayerLongPress(*gesture);
        })));
    movieGestureRecognizer_->setDelegate(weakSelf<BrowserBaseViewController>());
    windows.front()->addGestureRecognizer(movieGestureRecognizer_);
}

void BrowserBaseViewController::playerWillExitFullscreen() {
    if (movieGestureRecognizer_) {
        if (auto view = movieGestureRecognizer_->view()) view->removeGestureRecognizer(movieGestureRecognizer_);
        movieGestureRecognizer_.reset();
    }
    if (holdsIdleTimer_) {
        DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
        holdsIdleTimer_ = false;
    }
}

void BrowserBaseViewController::moviePlayerLongPress(ui::GestureRecognizer&) {}

// --- Web view ------------------------------------------------------------------------------------------

bool BrowserBaseViewController::webViewShouldStartLoadWithRequest(ui::WebView& webView, const fnd::URLRequest& request,
                                                                  ui::WebViewNavigationType type) {
    return basePolicy(webView, request, type);
}

bool BrowserBaseViewController::basePolicy(ui::WebView&, const fnd::URLRequest& request, ui::WebViewNavigationType type) {
    using Type = ui::WebViewNavigationType;
    if (inCustomCalloutGestureHandler_) {
        inCustomCalloutGestureHandler_ = false;
        return false;
    }
    const auto& url = request.url();
    const std::string address = url ? url->absoluteString() : std::string();
    if (url && url->fragment() && fnd::text::hasSuffix(*url->fragment(), kPopupMarker)) {
        const std::string popup = address.substr(0, address.size() >= 9 ? address.size() - 9 : 0);
        std::weak_ptr<BrowserBaseViewController> weak = weakSelf<BrowserBaseViewController>();
        MessageAlert::showMessage("Popup", "Open Popup ?", "OK", "Cancel", [weak, popup](bool cancelled) {
            if (auto self = weak.lock(); self && !cancelled) self->actionOpenPopup(popup);
        });
        return false;
    }
    if (address.find('#') != std::string::npos) return true;
    if (type == Type::FormSubmitted || type == Type::FormResubmitted) {
        pageWillLoad(std::make_shared<BrowserPageItem>(url), true);
        return true;
    }
    if (requestFromExplicitLoad_) {
        requestFromExplicitLoad_ = false;
        return true;
    }
    if (type == Type::Other) return address != "about:blank";
    if (type == Type::BackForward || type == Type::Reload) return true;
    if (type == Type::LinkClicked && url) {
        auto& application = ui::Application::sharedApplication();
        const std::string storeHost = infoText("BrowserAppStoreHost");
        if (!storeHost.empty() && url->host() == storeHost) {
            if (application.canOpenURL(*url)) application.openURL(*url);
            return true;
        }
        const std::string scheme = fnd::text::lowercaseString(url->scheme());
        // A page never hands local files, inline data or script addresses to the system.
        if (scheme == "file" || scheme == "data" || scheme == "javascript") return false;
        if (scheme == "http" || scheme == "https") {
            setPercentComplete(0.1f);
            loadURL(url, true);
            return false;
        }
        if (application.canOpenURL(*url)) {
            loadExternalURL(*url);
            return true;
        }
        return false;
    }
    return false;
}

void BrowserBaseViewController::webViewDidStartLoad(ui::WebView&) {
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
    checkForTitle_ = true;
    loading_ = true;
}

void BrowserBaseViewController::webViewDidFinishLoad(ui::WebView&) {
    setPercentComplete(1);
    disableDefaultCallout();
}

void BrowserBaseViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::URLError& error) {
    if (error.code == fnd::URLError::CannotFindHost)
        MessageAlert::showErrorMessage("Problem loading the page. Could not find host");
}

void BrowserBaseViewController::progressEstimateChanged(ui::WebView& webView) {
    setPercentComplete(static_cast<float>(webView.estimatedProgress()));
}

// --- Life cycle ------------------------------------------------------------------------------------------

void BrowserBaseViewController::loadView() {
    browserView_ = BrowserView::make(ui::Rect(0, 0, 320, 480));
    browserView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    headerView_ = browserView_->headerView();
    headerView_->setBrowserDB(browserDB());
    setView(browserView_);
    browserView_->webView()->setDelegate(weakSelf<BrowserBaseViewController>());
    createToolbar();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kWebViewMovieDidEnterFullscreenNotification, nullptr,
                       [this](const fnd::Notification& n) {
                           auto path = n.userInfo.find(ui::kWebViewMoviePathKey);
                           playerWillEnterFullscreen(path == n.userInfo.end() ? std::string()
                                                                              : path->second.stringValue());
                       });
    center.addObserver(this, ui::kWebViewMovieWillExitFullscreenNotification, nullptr,
                       [this](const fnd::Notification&) { playerWillExitFullscreen(); });
    center.addObserver(this, ui::ApplicationDidEnterBackgroundNotification, nullptr,
                       [this](const fnd::Notification&) { playerWillExitFullscreen(); });
}

void BrowserBaseViewController::createToolbar() {
    if (DeviceType::isiPadUI()) return;
    auto self = sharedSelf<BrowserBaseViewController>();
    auto action = [&](const char* selector, void (BrowserBaseViewController::*call)()) {
        return fnd::TargetAction(self, selector, call);
    };
    auto fixed = [](double width) {
        auto item = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
        item->setWidth(width);
        return item;
    };
    toolbarButtonBack_ = std::make_shared<ui::BarButtonItem>(gfx::Image::named("browser-back-iphone.png"),
                                                            ui::BarButtonItemStyle::Plain,
                                                            action("headerViewBack:", &BrowserBaseViewController::browserBack));
    toolbarButtonForward_ = std::make_shared<ui::BarButtonItem>(
        gfx::Image::named("browser-forward-iphone.png"), ui::BarButtonItemStyle::Plain,
        action("headerViewForward:", &BrowserBaseViewController::browserForward));
    toolbarButtonShare_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Action, action("toolbarActionShare:", &BrowserBaseViewController::toolbarActionShare));
    auto edge = fixed(11);
    setToolbarItems({edge, toolbarButtonBack_, fixed(44), toolbarButtonForward_,
                     std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace), toolbarButtonShare_,
                     edge});
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->setToolbarHidden(false, true);
    updateToolbarButtonStates();
}

void BrowserBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (!state_) state_ = std::make_shared<BrowserState>();
    headerView_->setDelegate(weakSelf<BrowserBaseViewController>());
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, ui::kWebProgressEstimateChangedNotification, webView().get(), [this](const fnd::Notification&) {
            if (auto web = webView()) progressEstimateChanged(*web);
        });
    if (auto current = state_->currentItem()) loadURL(current->url(), true);
    enableCustomCallback();
}

void BrowserBaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto web = webView()) web->setDelegate(weakSelf<BrowserBaseViewController>());
}

void BrowserBaseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    headerView_->setAsRendered(false);
    headerView_->setHidden(false);
    auto db = browserDB();
    auto last = db ? db->lastAccessedPageItem() : nullptr;
    if (last) loadPage(last, true);
    else if (!state_ || !state_->currentItem()) headerView_->addressBar()->setEditing(true);
}

void BrowserBaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    headerView_->addressBar()->setEditing(false);
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

void BrowserBaseViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (auto web = webView()) {
        web->setDelegate({});
        // An empty page ends any sound or video of the page.
        if (DeviceType::isiPadUI()) web->loadHTMLString("", std::nullopt);
    }
}

unsigned BrowserBaseViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskAll;
}

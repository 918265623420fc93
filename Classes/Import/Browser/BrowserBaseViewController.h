#pragma once
// The in-app web browser: a web view under a header with the address bar and the search field.
// It turns typed text into addresses and searches, decides for every request of the web view
// whether the view loads it, the controller loads it itself, the system opens it or nobody does,
// keeps its own back and forward list, records visited pages (once their title is known) and
// searches in the history database, follows the loading progress (which only grows during a
// load), offers a share menu, and on a long press asks the page what lies under the finger for
// a context menu that subclasses fill.
//
// Main thread only.

#include "Classes/Import/Browser/BrowserDB.h"
#include "Classes/Import/Browser/BrowserHeaderViewDelegate.h"
#include "Classes/Import/Browser/BrowserPageItem.h"
#include "Classes/Import/Browser/BrowserState.h"
#include "Classes/Import/Browser/BrowserView.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/WebView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class BarButtonItem;
class LongPressGestureRecognizer;
} // namespace ui
class BrowserBaseViewController;

// Object: the browser controller.
inline constexpr const char* kBrowserFinishedLoadNotification = "kBrowserFinishedLoadNotification";

class BrowserBaseViewControllerDelegate {
public:
    virtual ~BrowserBaseViewControllerDelegate() = default;
    // None when the delegate does not take addresses leaving the browser.
    virtual std::optional<bool> browserItemActionSend(BrowserBaseViewController&, const BrowserPageItem*, ui::Button*) {
        return std::nullopt;
    }
    virtual void browserMinimise(BrowserBaseViewController&) {}
};

class BrowserBaseViewController : public ui::ViewController,
                                  public ui::WebViewDelegate,
                                  public ui::GestureRecognizerDelegate,
                                  public BrowserHeaderViewDelegate {
    FND_OBJECT()
public:
    // The popup marker the page script appends to an address meant for a new window.
    static constexpr const char* kPopupMarker = "openfvpu";

    BrowserBaseViewController();
    ~BrowserBaseViewController() override;

    // The search provider's result page for a search: "https://<BrowserSearchHost>/search?q=" and
    // the text, escaped whole (so "&", "#" and "+" stay part of the search); none without a host.
    static std::optional<fnd::URL> searchURL(const std::string& text);
    // Typed text as an address: no dot gives "www.<text>.com"; without "http://" or "https://" at
    // its start (letter case counts) "http://" goes in front. None when the result is no address.
    static std::optional<fnd::URL> addressForTypedText(const std::string& text);

    const std::shared_ptr<BrowserView>& browserView() const { return browserView_; }
    const std::shared_ptr<BrowserHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<BrowserPageItem>& page() const { return page_; }
    void setPage(std::shared_ptr<BrowserPageItem> page);
    const std::shared_ptr<BrowserState>& state() const { return state_; }
    void setState(std::shared_ptr<BrowserState> state) { state_ = std::move(state); }
    virtual std::shared_ptr<BrowserDB> browserDB();
    const std::string& currentTitle() const { return currentTitle_; }
    float percentComplete() const { return percentComplete_; }
    bool isLoading() const { return loading_; }
    bool checkForTitle() const { return checkForTitle_; }
    bool inCustomCalloutGestureHandler() const { return inCustomCalloutGestureHandler_; }
    const std::string& currentMoviePath() const { return currentMoviePath_; }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& movieGestureRecognizer() const {
        return movieGestureRecognizer_;
    }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& calloutGestureRecognizer() const {
        return calloutGestureRecognizer_;
    }
    std::shared_ptr<ui::WebView> webView() const;
    const std::shared_ptr<ui::BarButtonItem>& toolbarButtonBack() const { return toolbarButtonBack_; }
    const std::shared_ptr<ui::BarButtonItem>& toolbarButtonForward() const { return toolbarButtonForward_; }
    const std::shared_ptr<ui::BarButtonItem>& toolbarButtonShare() const { return toolbarButtonShare_; }
    std::shared_ptr<BrowserBaseViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BrowserBaseViewControllerDelegate> d) { delegate_ = std::move(d); }

    // --- Loading ---
    void loadAddress(const std::string& text, bool addToHistory);
    void loadURL(const std::optional<fnd::URL>& url, bool addToHistory);
    void loadPage(const std::shared_ptr<BrowserPageItem>& page, bool addToHistory);
    void pageWillLoad(const std::shared_ptr<BrowserPageItem>& page, bool addToHistory);
    void refresh();
    void stopLoading();
    void browserBack();
    void browserForward();
    bool browserCanGoBack() const;
    bool browserCanGoForward() const;
    void addPageToHistory(const std::shared_ptr<BrowserPageItem>& page);
    void browserUpdateState();
    void updateToolbarButtonStates();
    void setPercentComplete(float percent);
    void foundTitle(const std::string& title);
    void setCurrentTitle(const std::string& title);
    void finishedLoad();
    void updateHeaderURL();
    void performSearch(const std::string& text);
    void actionOpenPopup(const std::string& address);

    // --- Leaving the browser ---
    void loadExternalURL(const fnd::URL& url);
    void loadExternalURLConfirmed(const fnd::URL& url);
    void shareShowInBrowser(const std::optional<fnd::URL>& url);

    // --- Menus ---
    virtual std::vector<HXActionSheetItem::Ptr> shareItems();
    void showShareMenuFrom(const std::shared_ptr<ui::View>& view);
    void toolbarActionShare();
    virtual void showContextMenuForTags(const std::map<std::string, std::string>& tags, ui::Point point);
    void openContextualMenuAt(ui::Point pagePoint, ui::Point viewPoint);
    void contextualMenuAction(ui::GestureRecognizer& gesture);
    void customCalloutWebViewLongPress(ui::GestureRecognizer& gesture);
    void enableCustomCallback();
    void disableDefaultCallout();
    void loadSupportJS();

    // --- Full-screen movies ---
    void playerWillEnterFullscreen(const std::string& moviePath);
    void playerWillExitFullscreen();
    virtual void moviePlayerLongPress(ui::GestureRecognizer& gesture);
    // Whether this screen holds one disable of the idle timer for a full-screen movie.
    bool holdsIdleTimer() const { return holdsIdleTimer_; }

    // ui::WebViewDelegate
    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const fnd::URLRequest& request,
                                           ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::URLError& error) override;
    // ui::GestureRecognizerDelegate
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                        ui::GestureRecognizer& other) override;
    // BrowserHeaderViewDelegate
    void headerViewBack(BrowserHeaderView&) override { browserBack(); }
    void headerViewForward(BrowserHeaderView&) override { browserForward(); }
    void headerViewRefresh(BrowserHeaderView&) override { refresh(); }
    void headerViewStop(BrowserHeaderView&) override { stopLoading(); }
    void headerViewEditStart(BrowserHeaderView&) override { stopLoading(); }
    void headerViewChangedAddress(BrowserHeaderView&, const std::string& text) override { loadAddress(text, true); }
    void headerViewPerformedSearch(BrowserHeaderView&, const std::string& text) override { performSearch(text); }
    void headerViewShowInBrowser(BrowserHeaderView&, ui::Button* button) override;
    bool headerViewCanGoBack(BrowserHeaderView&) override { return browserCanGoBack(); }
    bool headerViewCanGoForward(BrowserHeaderView&) override { return browserCanGoForward(); }
    void headerViewMinimise(BrowserHeaderView&) override;

    unsigned supportedInterfaceOrientations() const override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    virtual void createToolbar();
    // The base navigation policy; subclasses put their rules in front of it.
    bool basePolicy(ui::WebView& webView, const fnd::URLRequest& request, ui::WebViewNavigationType type);
    // The view three levels above this one: the hosting container's root view on the iPhone.
    std::shared_ptr<ui::View> hostingView() const;

    std::shared_ptr<BrowserDB> browserDB_;

private:
    void progressEstimateChanged(ui::WebView& webView);

    std::shared_ptr<BrowserView> browserView_;
    std::shared_ptr<BrowserHeaderView> headerView_;
    std::shared_ptr<BrowserPageItem> page_;
    std::shared_ptr<BrowserState> state_;
    std::string currentTitle_;
    float percentComplete_ = 0;
    bool loading_ = false;
    bool checkForTitle_ = false;
    bool requestFromExplicitLoad_ = false;
    bool inCustomCalloutGestureHandler_ = false;
    bool holdsIdleTimer_ = false;
    std::string currentMoviePath_;
    std::shared_ptr<ui::LongPressGestureRecognizer> movieGestureRecognizer_;
    std::shared_ptr<ui::LongPressGestureRecognizer> calloutGestureRecognizer_;
    std::shared_ptr<ui::BarButtonItem> toolbarButtonBack_;
    std::shared_ptr<ui::BarButtonItem> toolbarButtonForward_;
    std::shared_ptr<ui::BarButtonItem> toolbarButtonShare_;
    std::weak_ptr<BrowserBaseViewControllerDelegate> delegate_;
};

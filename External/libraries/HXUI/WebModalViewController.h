#pragma once
// One web page over the application: a spinner while it loads, an optional translucent bar with
// a Done button, and links that talk back through markers in their addresses: "#done" closes the
// page (the delegate hears webModalDone), "#external" also opens the address in the system's
// browser unless the link says "#internal". Navigations that are not link taps always load. A
// page that cannot be loaded shows "Problem contacting server" and stays open (Done closes it).
// A page given as HTML is shown as it is.
//
// The web view is made on the first appearance. Main thread only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/BarStyle.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/WebView.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

class WebModalViewController;

class WebModalViewControllerDelegate {
public:
    virtual ~WebModalViewControllerDelegate() = default;
    virtual void webModalDone(WebModalViewController& controller) = 0;
};

class WebModalViewController : public ui::ViewController, public ui::WebViewDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<WebModalViewController>;

    WebModalViewController();
    ~WebModalViewController() override;
    static Ptr initWithURLString(const std::string& urlString);
    static Ptr initWithHTML(const std::string& html);

    const std::string& urlString() const { return urlString_; }
    void setURLString(std::string urlString) { urlString_ = std::move(urlString); }
    const std::optional<fnd::Data>& data() const { return data_; }
    void setData(std::optional<fnd::Data> data) { data_ = std::move(data); }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    std::shared_ptr<WebModalViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebModalViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any info) { userInfo_ = std::move(info); }
    bool includeNavBar() const { return includeNavBar_; }
    void setIncludeNavBar(bool on) { includeNavBar_ = on; }
    bool portraitOnly() const { return portraitOnly_; }
    void setPortraitOnly(bool on) { portraitOnly_ = on; }
    const std::shared_ptr<ui::NavigationBar>& navBar() const { return navBar_; }

    // Adds the view to the application's first window, or takes it away.
    void show();
    void hide();
    // Tells the delegate and hides.
    void actionDone();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

    // ui::WebViewDelegate
    bool webViewShouldStartLoadWithRequest(ui::WebView& view, const fnd::URLRequest& request,
                                           ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& view) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webViewDidFailLoadWithError(ui::WebView& view, const fnd::URLError& error) override;

protected:
    void loadView() override;
    // Whether a tapped link (its whole address) loads in the page; it may close the page or
    // hand the address to the system first.
    virtual bool shouldLoadLink(const std::string& address);
    virtual ui::BarStyle navBarStyle() const { return ui::BarStyle::BlackTranslucent; }
    // Loads the page: the given text, else the address.
    void loadPage();
    void centreIndicator();

private:
    std::string urlString_;
    std::optional<fnd::Data> data_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
    std::weak_ptr<WebModalViewControllerDelegate> delegate_;
    std::any userInfo_;
    bool includeNavBar_ = false;
    bool portraitOnly_ = true;
    std::shared_ptr<ui::NavigationBar> navBar_;
};

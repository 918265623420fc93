#pragma once
// A view showing a web page: the page is fetched through the URL loading system, laid out and
// drawn by HTMLPage, and scrolled in its scroll view. Tapping a link asks the delegate whether to
// follow it (navigation type "link clicked"), then loads it; a link that only names a fragment
// of the page shown is answered by the delegate and loads nothing.
//
// There is no script engine: scripts in pages never run, so links, pictures and videos come from
// the HTML as it arrives and content a script would build is missing. stringByEvaluatingJavaScript
// answers the expressions below from the parsed and laid-out page, and nothing otherwise:
//   "document.title"; "window.innerWidth" and "window.innerHeight" (the viewport in page points);
//   "window.pageXOffset" and "window.pageYOffset" (the scroll offset over the page's scale);
//   "document.getElementsByTagName('video')[0].src" (the first video's absolute source);
//   "MyAppGetHTMLElementsAtPoint(x,y)" ("tag|address" pairs joined by "," for the enclosing link,
//   picture and video at a page point, tags "link", "img" and "video");
//   "MyAppGetVideoTitle()" (the first video's title attribute, else nothing);
//   "fixPopups()" (from then on, a tapped link meant for a new window, target "_blank", asks for
//   its address with "#openfvpu" appended, as the page script does).
// Other text, the browser's own page script among it, changes nothing and answers nothing.
//
// Only http and https addresses load ("about:blank" is the empty page); any other scheme fails
// the load with UnsupportedURL after the delegate was asked, so file:, data: and javascript:
// links never reach the page.
//
// Progress: while a load runs the view estimates how far it is (0.1 once asked, 0.5 when the
// document is in, up to 1 as its style sheets and pictures arrive) and posts
// kWebProgressEstimateChangedNotification with itself as object whenever the estimate grows.
//
// Videos: tapping a video element hands its address to the video player installed with
// setVideoPlayer (the platform movie player installs itself there); without one nothing happens.
//
// Loads are asynchronous on the main run loop: did-start follows the delegate's approval at once,
// did-finish comes when the page and the style sheets and pictures it links to have arrived (a
// sub-resource that fails is left out), did-fail when the page itself cannot be loaded. Pages are
// shown whatever their HTTP status, as error pages are pages too.
//
// Main thread only.

#include "Platform/Foundation/URLError.h"
#include "Platform/Foundation/URLRequest.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class HTMLPage;
class ScrollView;
class WebView;

// The platform's codes.
enum class WebViewNavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(WebView&, const fnd::URLRequest&, WebViewNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoadWithError(WebView&, const fnd::URLError&) {}
};

// A video of a page playing full screen in the platform movie player begins and ends; the user
// info holds the movie's address under kWebViewMoviePathKey. Posted by the installed video player.
inline constexpr const char* kWebViewMovieDidEnterFullscreenNotification =
    "UIMoviePlayerControllerDidEnterFullscreenNotification";
inline constexpr const char* kWebViewMovieWillExitFullscreenNotification =
    "UIMoviePlayerControllerWillExitFullscreenNotification";
inline constexpr const char* kWebViewMoviePathKey = "moviePath";

// Object: the web view; read estimatedProgress() from it.
inline constexpr const char* kWebProgressEstimateChangedNotification = "WebProgressEstimateChangedNotification";

class WebView : public View {
    FND_OBJECT()
public:
    // Plays a tapped video element of a page full screen.
    using VideoPlayer = std::function<void(WebView& view, const std::string& address)>;
    static void setVideoPlayer(VideoPlayer player);

    // Pages larger than this are refused as they arrive (the load fails).
    static constexpr std::size_t kMaximumPageBytes = 16 * 1024 * 1024;

    explicit WebView(Rect frame = {});
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(const fnd::URLRequest& request);
    void loadHTMLString(const std::string& html, std::optional<fnd::URL> baseURL);
    void loadData(const fnd::Data& data, const std::string& MIMEType, const std::string& textEncodingName,
                  std::optional<fnd::URL> baseURL);
    void stopLoading();
    void reload();

    bool isLoading() const { return loading_; }
    // The request of the page shown or loading.
    const std::optional<fnd::URLRequest>& request() const { return request_; }

    // Pages wider than the view are shown scaled down to its width.
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on);

    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    // How far the current load is, 0 to 1 (1 once it finished).
    double estimatedProgress() const { return progress_; }
    // Whether "fixPopups()" was evaluated on the page shown.
    bool popupsFixed() const { return popupsFixed_; }

    // For tests and the page's own view: the page laid out now, if any.
    HTMLPage* page() const { return page_.get(); }
    // The link a tap at a point of this view would follow; none when there is none.
    std::optional<std::string> linkAtPoint(Point point) const;
    // Follows the link at a point as a tap there does, or plays the video there; whether there
    // was one.
    bool tapAtPoint(Point point);
    // A point of this view in page points.
    Point pagePoint(Point point) const;

protected:
    void layoutSubviews() override;

private:
    class PageView;
    class Loader;

    void startLoad(const fnd::URLRequest& request);
    void documentArrived(const fnd::Data& body, const std::string& MIMEType, std::optional<fnd::URL> base);
    void documentFailed(const fnd::URLError& error);
    void movieArrived(const fnd::URL& address);
    void resourceArrived(const std::string& url, std::optional<fnd::Data> body);
    void buildPage();
    void fetchMissingResources();
    void layoutPage();
    void finishIfComplete();
    void cancelLoads();
    void setProgress(double progress);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<PageView> pageView_;
    std::unique_ptr<HTMLPage> page_;
    std::optional<fnd::URLRequest> request_;
    std::string html_;                     // the document's text as a page
    std::optional<fnd::URL> base_;         // the document's address
    std::shared_ptr<Loader> document_;     // the document's load while it runs
    std::map<std::string, std::shared_ptr<Loader>> resourceLoads_;
    std::map<std::string, std::string> styleSheets_;    // by address; empty when it failed
    std::map<std::string, gfx::Image::Ptr> images_;     // by address; null when it failed
    double scale_ = 1;
    bool scalesPageToFit_ = false;
    bool loading_ = false;
    bool popupsFixed_ = false;
    double progress_ = 0;
    std::size_t resourcesAsked_ = 0; // sub-resources of this load asked for so far
    unsigned generation_ = 0; // loads of an earlier page report to nobody
};

} // namespace ui

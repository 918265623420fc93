#include "Platform/UIKit/WebView.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/HTMLPage.h"
#include "Platform/UIKit/ScrollView.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

FND_DEFINE_CLASS(ui::WebView, "UIWebView", ui::View, c) {
    c.factory();
}

namespace ui {
namespace {

// The address without its fragment, to tell a jump inside the page from a new page.
std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

// Media the platform's movie player takes over instead of the page.
bool isMovieType(const std::string& type) {
    const std::string lower = fnd::text::lowercaseString(type);
    return lower.starts_with("video/") || lower == "application/vnd.apple.mpegurl" || lower == "application/x-mpegurl";
}

WebView::VideoPlayer& videoPlayer() {
    static WebView::VideoPlayer player;
    return player;
}

// "name(12, 34)" → {12, 34}; none when the text is not a call of `name` with two integers.
std::optional<std::pair<int, int>> twoIntegerCall(const std::string& text, const std::string& name) {
    if (text.rfind(name + "(", 0) != 0) return std::nullopt;
    int x = 0, y = 0;
    char close = 0;
    if (std::sscanf(text.c_str() + name.size() + 1, " %d , %d %c", &x, &y, &close) != 3 || close != ')')
        return std::nullopt;
    return std::pair{x, y};
}

constexpr const char* kPopupMarker = "#openfvpu";


void appendUTF8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The script function unescape: "%XX" is the character XX, "%uXXXX" the UTF-16 unit XXXX (a
// surrogate pair makes one character); anything else stays.
std::string scriptUnescape(const std::string& text) {
    const auto hex = [&](std::size_t at, std::size_t digits) -> std::optional<std::uint32_t> {
        if (at + digits > text.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            const char c = text[i];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            value = value * 16 + std::uint32_t(d);
        }
        return value;
    };
    std::string out;
    std::optional<std::uint32_t> high; // a high surrogate waiting for its low half
    for (std::size_t i = 0; i < text.size();) {
        std::optional<std::uint32_t> unit;
        std::size_t length = 1;
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'u') {
            if ((unit = hex(i + 2, 4))) length = 6;
        } else if (text[i] == '%') {
            if ((unit = hex(i + 1, 2))) length = 3;
        }
        if (!unit) {
            if (high) appendUTF8(out, 0xFFFD), high.reset();
            out += text[i];
            ++i;
            continue;
        }
        i += length;
        if (*unit >= 0xD800 && *unit < 0xDC00) {
            if (high) appendUTF8(out, 0xFFFD);
            high = unit;
        } else if (*unit >= 0xDC00 && *unit < 0xE000) {
            appendUTF8(out, high ? 0x10000 + ((*high - 0xD800) << 10) + (*unit - 0xDC00) : 0xFFFD);
            high.reset();
        } else {
            if (high) appendUTF8(out, 0xFFFD), high.reset();
            appendUTF8(out, *unit);
        }
    }
    if (high) appendUTF8(out, 0xFFFD);
    return out;
}

// The argument of "update_text(unescape('...'))", unescaped; none for any other text. The subtitle
// overlay's page defines update_text to make its text the content of the element of id "text";
// with no script engine the view does that itself.
std::optional<std::string> updateTextArgument(const std::string& expression) {
    static const std::string head = "update_text(unescape('", tail = "'))";
    if (expression.size() < head.size() + tail.size() || expression.compare(0, head.size(), head) != 0 ||
        expression.compare(expression.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    const std::string quoted = expression.substr(head.size(), expression.size() - head.size() - tail.size());
    // An unescaped quote would have ended the script's text: the call is not this one.
    if (quoted.find('\'') != std::string::npos) return std::nullopt;
    return scriptUnescape(quoted);
}

// The document with the content of its element of id "text" replaced; none without one.
std::optional<std::string> withTextElement(const std::string& html, const std::string& content) {
    std::size_t id = html.find("id=\"text\"");
    if (id == std::string::npos) id = html.find("id='text'");
    if (id == std::string::npos) return std::nullopt;
    const std::size_t open = html.rfind('<', id);
    const std::size_t end = html.find('>', id);
    if (open == std::string::npos || end == std::string::npos) return std::nullopt;
    std::size_t nameEnd = open + 1;
    while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd]))) ++nameEnd;
    const std::string tag = fnd::text::lowercaseString(html.substr(open + 1, nameEnd - open - 1));
    if (tag.empty()) return std::nullopt;
    // The matching close tag, counting elements of the same name opened inside.
    const std::string lowered = fnd::text::lowercaseString(html);
    int depth = 1;
    std::size_t at = end + 1;
    while (depth > 0) {
        const std::size_t nextOpen = lowered.find("<" + tag, at);
        const std::size_t nextClose = lowered.find("</" + tag, at);
        if (nextClose == std::string::npos) return std::nullopt;
        if (nextOpen != std::string::npos && nextOpen < nextClose) {
            ++depth;
            at = nextOpen + 1;
        } else {
            if (--depth == 0) return html.substr(0, end + 1) + content + html.substr(nextClose);
            at = nextClose + 1;
        }
    }
    return std::nullopt;
}

} // namespace

// Draws the page; sized to the page's laid-out size times the view's scale.
class WebView::PageView : public View {
public:
    explicit PageView(WebView* owner) : owner_(owner) {}

    void touchesEnded(const TouchSet& touches, const Event* event) override {
        if (touches.size() == 1) {
            const auto& touch = *touches.begin();
            if (touch->tapCount() == 1) {
                WebView* web = owner_;
                const Point at = convertPointToView(touch->locationInView(this), web);
                // Following a link may replace this very view's page; do it after the touch.
                std::weak_ptr<fnd::Object> alive = web->weak_from_this();
                fnd::RunLoop::main().perform([alive, web, at] {
                    if (alive.lock()) web->tapAtPoint(at);
                });
                return;
            }
        }
        View::touchesEnded(touches, event);
    }

protected:
    void drawRect(gfx::Context& context, const Rect& rect) override {
        HTMLPage* page = owner_->page();
        if (!page) return;
        const double s = owner_->scale_;
        context.save();
        context.scaleBy(s, s);
        page->draw(context, Rect(rect.minX() / s, rect.minY() / s, rect.width() / s, rect.height() / s));
        context.restore();
    }

private:
    WebView* owner_; // owns us
};

// One load: the document or a style sheet or picture it links to.
class WebView::Loader : public fnd::URLConnectionDelegate, public std::enable_shared_from_this<Loader> {
public:
    using Done = std::function<void(std::optional<fnd::HTTPURLResponse>, fnd::Data, std::optional<fnd::URLError>)>;

    // `document`: a movie arriving as the document is not read: its response alone comes back,
    // with no body, for the player to stream it.
    static std::shared_ptr<Loader> start(const fnd::URLRequest& request, Done done, bool document = false) {
        auto loader = std::make_shared<Loader>();
        loader->done_ = std::move(done);
        loader->document_ = document;
        loader->connection_ = fnd::URLConnection::make(request, loader);
        return loader;
    }
    void cancel() {
        done_ = nullptr;
        if (connection_) connection_->cancel();
        connection_.reset();
    }

    void didReceiveResponse(fnd::URLConnection& connection, const fnd::HTTPURLResponse& response) override {
        response_ = response;
        if (document_ && isMovieType(response.MIMEType())) {
            connection.cancel();
            finish(std::nullopt);
        }
    }
    void didReceiveData(fnd::URLConnection& connection, const fnd::Data& data) override {
        if (body_.size() + data.size() > kMaximumPageBytes) {
            connection.cancel();
            fnd::URLError error;
            error.code = fnd::URLError::CannotReadBody;
            error.detail = "the page is too large";
            return finish(error);
        }
        body_.insert(body_.end(), data.begin(), data.end());
    }
    void didFinishLoading(fnd::URLConnection&) override { finish(std::nullopt); }
    void didFailWithError(fnd::URLConnection&, const fnd::URLError& error) override { finish(error); }

private:
    void finish(std::optional<fnd::URLError> error) {
        auto keep = shared_from_this();
        if (auto done = std::exchange(done_, nullptr)) done(response_, std::move(body_), std::move(error));
        connection_.reset();
    }

    Done done_;
    bool document_ = false;
    std::shared_ptr<fnd::URLConnection> connection_;
    std::optional<fnd::HTTPURLResponse> response_;
    fnd::Data body_;
};

WebView::WebView(Rect frame) : View(frame) {
    scrollView_ = std::make_shared<ScrollView>(Rect(Point(), frame.size));
    scrollView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    pageView_ = std::make_shared<PageView>(this);
    scrollView_->addSubview(pageView_);
    addSubview(scrollView_);
    setBackgroundColor(gfx::Color::whiteColor());
}

WebView::~WebView() {
    cancelLoads();
}

void WebView::loadRequest(const fnd::URLRequest& request) {
    if (auto d = delegate())
        if (!d->webViewShouldStartLoadWithRequest(*this, request, WebViewNavigationType::Other)) return;
    startLoad(request);
}

void WebView::setVideoPlayer(VideoPlayer player) {
    videoPlayer() = std::move(player);
}

void WebView::setProgress(double progress) {
    if (progress <= progress_) return;
    progress_ = progress;
    fnd::NotificationCenter::defaultCenter().post(kWebProgressEstimateChangedNotification, this);
}

void WebView::startLoad(const fnd::URLRequest& request) {
    cancelLoads();
    ++generation_;
    request_ = request;
    loading_ = true;
    popupsFixed_ = false;
    progress_ = 0;
    resourcesAsked_ = 0;
    const unsigned generation = generation_;
    const std::string scheme = request.url() ? fnd::text::lowercaseString(request.url()->scheme()) : std::string();
    if (scheme != "http" && scheme != "https") {
        // Only web addresses load; the empty page stands for "about:blank".
        const bool blank = request.url() && request.url()->absoluteString() == "about:blank";
        if (auto d = delegate()) d->webViewDidStartLoad(*this);
        std::weak_ptr<fnd::Object> alive = weak_from_this();
        fnd::RunLoop::current().perform([this, alive, generation, blank] {
            if (!alive.lock() || generation != generation_) return;
            if (blank) return documentArrived({}, "text/html", fnd::URL::parse("about:blank"));
            fnd::URLError error;
            error.code = fnd::URLError::UnsupportedURL;
            error.detail = "only web addresses load";
            documentFailed(error);
        });
        return;
    }
    document_ = Loader::start(request, [this, generation](std::optional<fnd::HTTPURLResponse> response,
                                                          fnd::Data body, std::optional<fnd::URLError> error) {
        if (generation != generation_) return;
        document_.reset();
        if (error) return documentFailed(*error);
        if (response && isMovieType(response->MIMEType())) return movieArrived(response->url());
        const std::string type = response ? response->MIMEType() : std::string("text/html");
        std::optional<fnd::URL> base = response ? std::optional<fnd::URL>(response->url()) : request_->url();
        documentArrived(body, type, base);
    }, true);
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
    if (generation == generation_ && loading_) setProgress(0.1);
}

void WebView::loadHTMLString(const std::string& html, std::optional<fnd::URL> baseURL) {
    loadData(fnd::Data(html.begin(), html.end()), "text/html", "utf-8", std::move(baseURL));
}

void WebView::loadData(const fnd::Data& data, const std::string& MIMEType, const std::string&,
                       std::optional<fnd::URL> baseURL) {
    fnd::URLRequest request(baseURL ? baseURL : fnd::URL::parse("about:blank"));
    if (auto d = delegate())
        if (!d->webViewShouldStartLoadWithRequest(*this, request, WebViewNavigationType::Other)) return;
    cancelLoads();
    ++generation_;
    request_ = request;
    loading_ = true;
    popupsFixed_ = false;
    progress_ = 0;
    resourcesAsked_ = 0;
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
    // The page appears on the next pass of the run loop, as a load from the network would.
    const unsigned generation = generation_;
    std::weak_ptr<fnd::Object> alive = weak_from_this();
    fnd::RunLoop::current().perform([this, alive, generation, data, MIMEType, baseURL] {
        if (alive.lock() && generation == generation_) documentArrived(data, MIMEType, baseURL);
    });
}

void WebView::stopLoading() {
    if (!loading_) return;
    cancelLoads();
    loading_ = false;
}

void WebView::reload() {
    if (request_) startLoad(*request_);
}

void WebView::cancelLoads() {
    if (document_) document_->cancel();
    document_.reset();
    for (auto& [url, loader] : resourceLoads_) loader->cancel();
    resourceLoads_.clear();
}

void WebView::documentArrived(const fnd::Data& body, const std::string& MIMEType, std::optional<fnd::URL> base) {
    const std::string text(body.begin(), body.end());
    const std::string type = fnd::text::lowercaseString(MIMEType);
    if (type == "text/plain")
        html_ = "<html><body><pre>" + fnd::text::markupEscaped(text) + "</pre></body></html>";
    else if (type.rfind("image/", 0) == 0 && base) {
        images_[base->absoluteString()] = gfx::Image::fromData(body);
        html_ = "<html><body style=\"margin:0\"><img src=\"" + fnd::text::markupEscaped(base->absoluteString()) +
                "\"></body></html>";
    } else
        html_ = text;
    base_ = std::move(base);
    buildPage();
    fetchMissingResources();
    setProgress(0.5);
    finishIfComplete();
}

void WebView::movieArrived(const fnd::URL& address) {
    // The platform's movie player takes a movie over: a page already shown stays under it (and is
    // what a reload loads); a movie opened with no page becomes a page of that one video, which
    // plays again when tapped.
    const std::string source = address.absoluteString();
    if (page_ && base_) {
        request_ = fnd::URLRequest(*base_);
    } else {
        html_ = "<html><body style=\"margin:0;background-color:black\"><video style=\"width:100%\" src=\"" +
                fnd::text::markupEscaped(source) + "\"></video></body></html>";
        base_ = address;
        buildPage();
    }
    finishIfComplete();
    if (videoPlayer()) videoPlayer()(*this, source);
}

void WebView::documentFailed(const fnd::URLError& error) {
    loading_ = false;
    cancelLoads();
    if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, error);
}

void WebView::buildPage() {
    HTMLPage::Resources resources;
    resources.styleSheet = [this](const std::string& url) -> std::optional<std::string> {
        auto it = styleSheets_.find(url);
        if (it == styleSheets_.end()) return std::nullopt;
        return it->second;
    };
    resources.image = [this](const std::string& url) -> gfx::Image::Ptr {
        auto it = images_.find(url);
        return it == images_.end() ? nullptr : it->second;
    };
    page_ = std::make_unique<HTMLPage>(html_, base_, std::move(resources));
    layoutPage();
}

void WebView::fetchMissingResources() {
    if (!page_) return;
    auto fetch = [this](const std::string& url) {
        if (resourceLoads_.count(url)) return;
        ++resourcesAsked_;
        const unsigned generation = generation_;
        resourceLoads_[url] = Loader::start(
            fnd::URLRequest(fnd::URL::parse(url)),
            [this, url, generation](std::optional<fnd::HTTPURLResponse> response, fnd::Data body,
                                    std::optional<fnd::URLError> error) {
                if (generation != generation_) return;
                const bool ok = !error && (!response || response->statusCode() == 0 ||
                                           (response->statusCode() >= 200 && response->statusCode() < 300));
                resourceArrived(url, ok ? std::optional<fnd::Data>(std::move(body)) : std::nullopt);
            });
    };
    for (const std::string& url : page_->missingStyleSheets())
        if (!styleSheets_.count(url)) fetch(url);
    for (const std::string& url : page_->missingImages())
        if (!images_.count(url)) fetch(url);
}

void WebView::resourceArrived(const std::string& url, std::optional<fnd::Data> body) {
    auto loader = resourceLoads_.find(url);
    if (loader == resourceLoads_.end()) return;
    resourceLoads_.erase(loader);
    const bool sheet = page_ && page_->missingStyleSheets().count(url);
    if (sheet)
        styleSheets_[url] = body ? std::string(body->begin(), body->end()) : std::string();
    else
        images_[url] = body ? gfx::Image::fromData(*body) : nullptr;
    if (resourcesAsked_ > 0)
        setProgress(0.5 + 0.45 * double(resourcesAsked_ - resourceLoads_.size()) / double(resourcesAsked_));
    if (!resourceLoads_.empty()) return;
    // Everything asked for is in: style sheets change the whole layout, so build anew.
    buildPage();
    fetchMissingResources(); // sheets may name pictures of their own
    finishIfComplete();
}

void WebView::finishIfComplete() {
    if (!loading_ || document_ || !resourceLoads_.empty()) return;
    setProgress(1);
    if (!loading_) return; // an observer of the progress stopped the load
    loading_ = false;
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    layoutPage();
}

void WebView::layoutPage() {
    const Size viewport = bounds().size;
    if (!page_) {
        scrollView_->setContentSize(Size());
        pageView_->setFrame(Rect());
        return;
    }
    Size content = page_->layout(viewport);
    scale_ = scalesPageToFit_ && content.width > viewport.width && viewport.width > 0
                 ? viewport.width / content.width
                 : 1;
    content = Size{std::ceil(content.width * scale_), std::ceil(content.height * scale_)};
    pageView_->setFrame(Rect(Point(), content));
    pageView_->setNeedsDisplay();
    scrollView_->setContentSize(content);
}

void WebView::setScalesPageToFit(bool on) {
    if (scalesPageToFit_ == on) return;
    scalesPageToFit_ = on;
    layoutPage();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    std::string expression = fnd::text::trimWhitespaceAndNewlines(script);
    while (!expression.empty() && expression.back() == ';') expression.pop_back();
    auto integer = [](double value) { return std::to_string(static_cast<long long>(std::floor(value))); };
    const Size viewport = bounds().size;
    if (expression == "window.innerWidth") return integer(viewport.width / scale_);
    if (expression == "window.innerHeight") return integer(viewport.height / scale_);
    if (expression == "window.pageXOffset") return integer(scrollView_->contentOffset().x / scale_);
    if (expression == "window.pageYOffset") return integer(scrollView_->contentOffset().y / scale_);
    if (expression == "fixPopups()") {
        popupsFixed_ = page_ != nullptr;
        return {};
    }
    if (!page_) return {};
    if (auto text = updateTextArgument(expression)) {
        if (auto html = withTextElement(html_, *text)) {
            html_ = std::move(*html);
            buildPage();
        }
        return {};
    }
    if (expression == "document.title") return page_->title();
    if (expression == "document.getElementsByTagName('video')[0].src") return page_->firstVideoSource();
    if (expression == "MyAppGetVideoTitle()") return page_->firstVideoTitle();
    if (auto at = twoIntegerCall(expression, "MyAppGetHTMLElementsAtPoint")) {
        std::string answer;
        for (const auto& [tag, address] : page_->elementsAt(Point{double(at->first), double(at->second)})) {
            if (!answer.empty()) answer += ",";
            answer += tag + "|" + address;
        }
        return answer;
    }
    return {};
}

Point WebView::pagePoint(Point point) const {
    const Point inPage = convertPointToView(point, pageView_.get());
    return Point{inPage.x / scale_, inPage.y / scale_};
}

std::optional<std::string> WebView::linkAtPoint(Point point) const {
    if (!page_) return std::nullopt;
    return page_->linkAt(pagePoint(point));
}

bool WebView::tapAtPoint(Point point) {
    if (!page_) return false;
    std::string target;
    auto link = page_->linkAt(pagePoint(point), &target);
    if (!link) {
        for (const auto& [tag, address] : page_->elementsAt(pagePoint(point)))
            if (tag == "video") {
                if (videoPlayer()) videoPlayer()(*this, address);
                return true;
            }
        return false;
    }
    // A page script that fixed popups sends a new-window link here, marked.
    if (popupsFixed_ && fnd::text::lowercaseString(target) == "_blank") *link += kPopupMarker;
    fnd::URLRequest request(fnd::URL::parse(*link));
    if (auto d = delegate())
        if (!d->webViewShouldStartLoadWithRequest(*this, request, WebViewNavigationType::LinkClicked)) return true;
    // A jump to a fragment of the page shown stays on the page.
    if (base_ && link->find('#') != std::string::npos && withoutFragment(*link) == withoutFragment(base_->absoluteString()))
        return true;
    startLoad(request);
    return true;
}

} // namespace ui

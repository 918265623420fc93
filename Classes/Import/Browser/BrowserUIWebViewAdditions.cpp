#include "Classes/Import/Browser/BrowserUIWebViewAdditions.h"

#include "Platform/UIKit/WebView.h"

#include <cstdlib>

namespace {

int integerValue(ui::WebView& webView, const char* expression) {
    return std::atoi(webView.stringByEvaluatingJavaScriptFromString(expression).c_str());
}

} // namespace

fnd::Size BrowserUIWebViewAdditions::windowSize(ui::WebView& webView) {
    return fnd::Size(integerValue(webView, "window.innerWidth"), integerValue(webView, "window.innerHeight"));
}

fnd::Point BrowserUIWebViewAdditions::scrollOffset(ui::WebView& webView) {
    return fnd::Point(integerValue(webView, "window.pageXOffset"), integerValue(webView, "window.pageYOffset"));
}

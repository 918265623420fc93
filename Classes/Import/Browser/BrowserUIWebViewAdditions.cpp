#include "Classes/Import/Browser/BrowserUIWebViewAdditions.h"

#include "Platform/UIKit/WebView.h"

#include <cstdlib>

namespace {

int integerValue(ui::WebView& webView, const char* expression) {
    return std::atoi(webView.stringByEvaluatingJavaScriptFromString(expression).c_str());
}

} // namespace

fnd::Size BrowserUIWebViewAdditions::windowSize(ui::WebView& webView) {
    return fnd::Size{double(integerValue(webView, "window.innerWidth")),
                     double(integerValue(webView, "window.innerHeight"))};
}

fnd::Point BrowserUIWebViewAdditions::scrollOffset(ui::WebView& webView) {
    return fnd::Point{double(integerValue(webView, "window.pageXOffset")),
                      double(integerValue(webView, "window.pageYOffset"))};
}

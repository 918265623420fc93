#pragma once
// Two page measurements the browser reads from the web view's page script answers.

#include "Platform/Foundation/Geometry.h"

namespace ui {
class WebView;
}

struct BrowserUIWebViewAdditions {
    // The viewport in page points: "window.innerWidth" by "window.innerHeight".
    static fnd::Size windowSize(ui::WebView& webView);
    // The scroll offset in page points: "window.pageXOffset", "window.pageYOffset".
    static fnd::Point scrollOffset(ui::WebView& webView);
};

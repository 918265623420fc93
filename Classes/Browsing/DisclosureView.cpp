#include "Classes/Browsing/DisclosureView.h"

#include "Classes/Browsing/BrowsingTheme.h"

FND_DEFINE_CLASS(DisclosureView, "DisclosureView", ui::ImageView, c) {
    c.factory();
}

DisclosureView::DisclosureView(gfx::Rect frame) : ImageView(frame) {
    setImage(browsing::themeImageNamed("detail-disclosure.png"));
}

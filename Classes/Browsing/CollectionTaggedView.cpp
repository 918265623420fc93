#include "Classes/Browsing/CollectionTaggedView.h"

#include "Classes/Browsing/BrowsingTheme.h"

#include <cmath>

FND_DEFINE_CLASS(CollectionTaggedView, "CollectionTaggedView", ui::View, c) {
    c.factory();
}

CollectionTaggedView::CollectionTaggedView(gfx::Rect frame) : View(frame) {
    setBackgroundColor(gfx::Color(1, 1, 1, 0.5));
    setUserInteractionEnabled(false);
    imageView_ = std::make_shared<ui::ImageView>(frame);
    imageView_->setImage(browsing::themeImageNamed("tagged-icon.png"));
    imageView_->setContentMode(ui::ViewContentMode::BottomRight);
    addSubview(imageView_);
}

void CollectionTaggedView::layoutSubviews() {
    View::layoutSubviews();
    const gfx::Rect b = bounds();
    const double dx = std::round(0.1 * b.width()), dy = std::round(0.1 * b.height());
    imageView_->setFrame(gfx::inset(b, gfx::EdgeInsets{dy, dx, dy, dx}));
}

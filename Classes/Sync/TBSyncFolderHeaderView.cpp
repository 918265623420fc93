#include "Classes/Sync/TBSyncFolderHeaderView.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"

FND_DEFINE_CLASS(TBSyncFolderHeaderView, "TBSyncFolderHeaderView", ui::View, c) { (void)c; }

namespace {

gfx::Color darkInk() { return colorWithHexString("505050").value_or(gfx::Color::white(0.31)); }

} // namespace

TBSyncFolderHeaderView::TBSyncFolderHeaderView(gfx::Rect frame) : ui::View(frame) {
    const gfx::Rect inside{0, 0, frame.width(), frame.height()};
    backgroundView_ = std::make_shared<ui::ImageView>(inside);
    disclosureView_ = std::make_shared<ui::ImageView>(inside);
    labelView_ = std::make_shared<ui::Label>();
    labelView_->setNumberOfLines(2);
    labelView_->setFont(gfx::Font::boldSystemFont(13));
    labelView_->setBackgroundColor(gfx::Color::clear());
    labelView_->setTextColor(darkInk());
    labelView_->setShadowColor(gfx::Color::whiteColor());
    labelView_->setShadowOffset({0, 1});
    addSubview(backgroundView_);
    addSubview(disclosureView_);
    addSubview(labelView_);
    setStatusStyle(StyleNotShared);
}

void TBSyncFolderHeaderView::setStatusStyle(std::int32_t style) {
    statusStyle_ = style;
    const char* picture = "tbsync-folder-header-bg.png";
    bool light = true;
    if (style == StyleShared) picture = "tbsync-folder-header-shared-bg.png";
    else if (style == StyleJoined) picture = "tbsync-folder-header-joined-bg.png";
    else light = false;
    auto theme = HXThemeManager::defaultManager().currentTheme();
    auto image = theme ? theme->imageNamed(picture) : nullptr;
    backgroundView_->setImage(image ? image->stretchable(kPictureLeftCap, 0) : nullptr);
    if (light) {
        labelView_->setTextColor(gfx::Color::whiteColor());
        labelView_->setShadowColor(gfx::Color::rgb(0, 0, 0, 0.35));
        labelView_->setShadowOffset({0, -1});
    } else {
        labelView_->setTextColor(darkInk());
        labelView_->setShadowColor(gfx::Color::whiteColor());
        labelView_->setShadowOffset({0, 1});
    }
    setNeedsLayout();
}

void TBSyncFolderHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double width = bounds().width();
    const auto image = backgroundView_->image();
    backgroundView_->setFrame({0, 0, width, image ? image->size().height : bounds().height()});
    disclosureView_->setFrame({width - 40, 11, 26, 26});
    labelView_->setFrame({55, 0, width - 100, kHeight});
}

void TBSyncFolderHeaderView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    ui::View::touchesEnded(touches, event);
    if (statusStyle_ == StyleJoined) return;
    if (auto d = delegate()) d->syncFolderHeaderWasSelected(*this);
}

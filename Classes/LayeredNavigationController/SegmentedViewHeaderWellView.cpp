#include "Classes/LayeredNavigationController/SegmentedViewHeaderWellView.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(SegmentedViewHeaderWellView, "SegmentedViewHeaderWellView", ui::View, c) {}

namespace {

gfx::Image::Ptr segmentedViewHeaderWellThemeImage(const std::string& name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageNamed(name) : gfx::Image::named(name);
}

} // namespace

SegmentedViewHeaderWellView::SegmentedViewHeaderWellView(ui::Rect frame) : ui::View(frame) {
    if (auto image = segmentedViewHeaderWellThemeImage(kImageName)) backgroundImage_ = image->stretchable(16, 11);
    backgroundImageView_ = std::make_shared<ui::ImageView>(backgroundImage_);
    addSubview(backgroundImageView_);
}

SegmentedViewHeaderWellView::~SegmentedViewHeaderWellView() = default;

void SegmentedViewHeaderWellView::layoutSubviews() {
    backgroundImageView_->setFrame(bounds());
    ui::View::layoutSubviews();
}

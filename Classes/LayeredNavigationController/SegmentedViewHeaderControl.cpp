#include "Classes/LayeredNavigationController/SegmentedViewHeaderControl.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/UIImage+HXUIImageCrop.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ClassRegistry.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(SegmentedViewHeaderControl, "SegmentedViewHeaderControl", ui::SegmentedControl, c) {}

namespace {

const gfx::Color kInsertedColor{0.451, 0.451, 0.451, 1};
const gfx::Color kLabelColor{0.351, 0.351, 0.351, 1};
const gfx::Color kSelectedLabelColor{0.169, 0.169, 0.169, 1};

gfx::Image::Ptr themeImage(const std::string& name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageNamed(name) : gfx::Image::named(name);
}

// The rectangle of a size centred on a point, on whole points.
ui::Rect centred(gfx::Point centre, gfx::Size size) {
    return gfx::integral({centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
}

} // namespace

SegmentedViewHeaderControl::SegmentedViewHeaderControl(ui::Rect frame) {
    setFrame(frame);
    commonSetup();
}

SegmentedViewHeaderControl::SegmentedViewHeaderControl(const std::vector<std::string>& titles) {
    commonSetup();
    for (std::size_t i = 0; i < titles.size(); ++i) insertSegmentWithTitle(titles[i], i, false);
}

SegmentedViewHeaderControl::~SegmentedViewHeaderControl() = default;

void SegmentedViewHeaderControl::commonSetup() {
    for (const auto& subview : std::vector<ui::View::Ptr>(subviews())) subview->removeFromSuperview();
    selectedSegmentIndex_ = -1;
    items_.clear();
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    backgroundImage_ = themeImage(kBackgroundImageName);
    leftBackgroundImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
    centerBackgroundImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
    rightBackgroundImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
    addSubview(leftBackgroundImageView_);
    addSubview(centerBackgroundImageView_);
    addSubview(rightBackgroundImageView_);
    updateBackgroundImages();
    selectedWellView_ = std::make_shared<SegmentedViewHeaderWellView>();
    addSubview(selectedWellView_);
    // The background's notch hangs below the bar.
    setClipsToBounds(false);
}

void SegmentedViewHeaderControl::drawRect(gfx::Context&, const ui::Rect&) {}

bool SegmentedViewHeaderControl::beginTrackingWithTouch(const ui::Touch&, const ui::Event*) {
    return false; // the labels take the taps
}

// Segments ------------------------------------------------------------------------------------------

void SegmentedViewHeaderControl::insertSegmentWithTitle(const std::string& title, std::size_t index, bool animated) {
    auto label = std::make_shared<ui::Label>();
    label->setAlpha(0);
    label->setText(title);
    label->setTextColor(kInsertedColor);
    label->setFont(gfx::Font::boldSystemFont(15));
    label->setBackgroundColor(gfx::Color::clear());
    label->setUserInteractionEnabled(true);
    attachTap(label);
    label->sizeToFit();

    index = std::min(index, items_.size());
    if (index < items_.size()) {
        label->setCenter(items_[index]->center());
        insertSubviewBelowSubview(label, items_[index]);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), label);
    } else {
        label->setCenter({bounds().midX(), bounds().midY()});
        addSubview(label);
        items_.push_back(label);
    }
    // The same label stays selected when one goes in before it.
    const int last = static_cast<int>(items_.size()) - 1;
    if (selectedSegmentIndex_ >= static_cast<int>(index) && selectedSegmentIndex_ != last) ++selectedSegmentIndex_;

    if (!animated) {
        setNeedsLayout();
        return;
    }
    auto weak = weakSelf<SegmentedViewHeaderControl>();
    ui::View::animateWithDuration(kSegmentDuration, [weak] {
        if (auto s = weak.lock()) s->layoutSegments();
    });
}

void SegmentedViewHeaderControl::attachTap(const std::shared_ptr<ui::Label>& label) {
    // Labels made while the control is being constructed get theirs at the first layout.
    auto self = sharedSelf<SegmentedViewHeaderControl>();
    if (!self || !label->gestureRecognizers().empty()) return;
    label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::TargetAction(self, "handleSelect:", &SegmentedViewHeaderControl::handleSelect)));
}

void SegmentedViewHeaderControl::removeSegmentAtIndex(std::size_t index, bool animated) {
    if (items_.empty()) return;
    index = std::min(index, items_.size() - 1);
    if (selectedSegmentIndex_ >= static_cast<int>(index)) --selectedSegmentIndex_;
    auto label = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    if (!animated) {
        label->removeFromSuperview();
        setNeedsLayout();
        return;
    }
    auto weak = weakSelf<SegmentedViewHeaderControl>();
    ui::View::animateWithDuration(
        kSegmentDuration,
        [weak, label] {
            label->setAlpha(0);
            if (auto s = weak.lock()) s->layoutSegments();
        },
        [label](bool) { label->removeFromSuperview(); });
}

void SegmentedViewHeaderControl::removeAllSegments() {
    for (const auto& label : items_) label->removeFromSuperview();
    items_.clear();
    // No segment is left to be chosen; kept, the index would drift up with each insert after it.
    selectedSegmentIndex_ = -1;
    setNeedsLayout();
}

void SegmentedViewHeaderControl::setTitle(const std::string& title, std::size_t index) {
    if (items_.empty()) return;
    const auto& label = items_[std::min(index, items_.size() - 1)];
    label->setText(title);
    label->sizeToFit();
    setNeedsLayout();
}

std::string SegmentedViewHeaderControl::titleForSegmentAtIndex(std::size_t index) const {
    if (items_.empty()) return {};
    return items_[std::min(index, items_.size() - 1)]->text();
}

void SegmentedViewHeaderControl::setSelectedSegmentIndex(int index) {
    if (index == selectedSegmentIndex_) return;
    const int last = static_cast<int>(items_.size()) - 1;
    selectedSegmentIndex_ = index >= 0 && index < last ? index : last;
    setNeedsLayout();
}

void SegmentedViewHeaderControl::insertSegmentWithImage(gfx::Image::Ptr, std::size_t, bool) {
    FND_ASSERT(false, "insertSegmentWithImage:atIndex:animated: is not supported on SegmentedViewHeaderControl");
}

gfx::Image::Ptr SegmentedViewHeaderControl::imageForSegmentAtIndex(std::size_t) const {
    FND_ASSERT(false, "imageForSegmentAtIndex: is not supported on SegmentedViewHeaderControl");
    return nullptr;
}

void SegmentedViewHeaderControl::setImage(gfx::Image::Ptr, std::size_t) {
    FND_ASSERT(false, "setImage:forSegmentAtIndex: is not supported on SegmentedViewHeaderControl");
}

void SegmentedViewHeaderControl::handleSelect(ui::TapGestureRecognizer* recognizer) {
    if (!recognizer) return;
    auto tapped = recognizer->view();
    auto it = std::find(items_.begin(), items_.end(), tapped);
    if (it == items_.end()) return;
    setSelectedSegmentIndex(static_cast<int>(it - items_.begin()));
    setNeedsLayout();
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

// Size and layout -----------------------------------------------------------------------------------

ui::Size SegmentedViewHeaderControl::sizeThatFits(ui::Size size) const {
    const double height = backgroundImage_ ? backgroundImage_->size().height - backgroundMargin_.bottom : 0;
    return {size.width, height};
}

void SegmentedViewHeaderControl::willMoveToSuperview(const ui::View::Ptr& newSuperview) {
    ui::SegmentedControl::willMoveToSuperview(newSuperview);
    sizeToFit();
}

void SegmentedViewHeaderControl::layoutSubviews() {
    layoutSegments();
}

void SegmentedViewHeaderControl::setBackgroundImage(gfx::Image::Ptr image) {
    backgroundImage_ = std::move(image);
    updateBackgroundImages();
    setNeedsLayout();
}

void SegmentedViewHeaderControl::updateBackgroundImages() {
    if (!backgroundImage_) return;
    const auto size = backgroundImage_->size();
    const double L = backgroundMargin_.left, R = backgroundMargin_.right;
    const int top = static_cast<int>(backgroundMargin_.top);
    auto left = cropToRect(*backgroundImage_, {0, 0, L, size.height});
    auto centre = cropToRect(*backgroundImage_, {L, 0, size.width - L - R, size.height});
    auto right = cropToRect(*backgroundImage_, {size.width - R, 0, R, size.height});
    if (left) leftBackgroundImageView_->setImage(left->stretchable(static_cast<int>(L) - 1, top));
    if (centre) centerBackgroundImageView_->setImage(centre->stretchable(1, top));
    if (right) rightBackgroundImageView_->setImage(right->stretchable(1, top));
}

void SegmentedViewHeaderControl::layoutBackground(double x) {
    const auto b = bounds();
    const double height = b.height() + backgroundMargin_.bottom;
    const auto& centreImage = centerBackgroundImageView_->image();
    const double centreWidth = centreImage ? centreImage->size().width : 0;
    const double edge = std::round(x - centreWidth / 2);
    leftBackgroundImageView_->setFrame({0, 0, std::max(0.0, edge), height});
    centerBackgroundImageView_->setFrame({edge, 0, centreWidth, height});
    rightBackgroundImageView_->setFrame(
        {edge + centreWidth, 0, std::max(0.0, b.width() - edge - centreWidth), height});
}

void SegmentedViewHeaderControl::layoutSegments() {
    const auto b = bounds();
    const std::size_t n = items_.size();
    if (n == 0) {
        layoutBackground(0);
        return;
    }
    const double slot = std::round(0.6 * b.width() / static_cast<double>(n));
    const double gap = (b.width() - static_cast<double>(n) * slot) / static_cast<double>(n + 1);
    const double centreY = std::round((b.height() + backgroundMargin_.bottom - backgroundContentMargin_.bottom) / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& label = items_[i];
        attachTap(label);
        label->setAlpha(1);
        label->sizeToFit();
        const double centreX = std::round(gap + static_cast<double>(i) * (slot + gap) + slot / 2);
        label->setFrame(centred({centreX, centreY}, label->frame().size));
    }
    if (selectedSegmentIndex_ < 0 || selectedSegmentIndex_ >= static_cast<int>(n)) {
        // The well stays where it was.
        layoutBackground(0);
        return;
    }
    const auto selected = items_[static_cast<std::size_t>(selectedSegmentIndex_)]->frame();
    if (leftBackgroundImageView_->frame().width() > 0) {
        auto weak = weakSelf<SegmentedViewHeaderControl>();
        ui::View::animateWithDuration(kSelectionDuration, [weak, selected] {
            if (auto s = weak.lock()) s->applySelection(selected);
        });
    } else {
        ui::View::performWithoutAnimation([this, selected] { applySelection(selected); });
    }
}

void SegmentedViewHeaderControl::applySelection(const ui::Rect& selectedFrame) {
    const auto& wellImage = selectedWellView_->backgroundImage();
    const double wellHeight = wellImage ? wellImage->size().height : selectedFrame.height();
    const gfx::Point centre{selectedFrame.midX(), selectedFrame.midY()};
    selectedWellView_->setFrame(centred(centre, {selectedFrame.width() + 20, wellHeight}));
    layoutBackground(centre.x);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& label = items_[i];
        const bool isSelected = static_cast<int>(i) == selectedSegmentIndex_;
        label->setTextColor(isSelected ? selectedLabelColor_.value_or(kSelectedLabelColor)
                                       : labelColor_.value_or(kLabelColor));
        label->setShadowColor(shadowColor_ ? shadowColor_ : gfx::Color::whiteColor());
        label->setShadowOffset(shadowColor_ ? shadowOffset_ : gfx::Size{0, 1});
    }
}

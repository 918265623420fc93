#pragma once
// The header of a SegmentedViewController: a row of text labels spread over the middle of the
// bar, a highlighted well behind the selected one, and a themed background whose notch points at
// it. It keeps the segmented control's calls but draws nothing of the platform's: segments are
// plain labels, a tap on a label selects it and sends value-changed (also when it was selected
// already). Setting the selection from a program sends nothing. Image segments are refused.
//
// Index arguments of setTitle, titleForSegmentAtIndex and removeSegmentAtIndex are held to the
// last segment; insertion past the end appends.
//
// Main thread only.

#include "Classes/LayeredNavigationController/SegmentedViewHeaderWellView.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/TapGestureRecognizer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SegmentedViewHeaderControl : public ui::SegmentedControl {
    FND_OBJECT()
public:
    static constexpr const char* kBackgroundImageName = "segmented-view-controller-header-bg.png";
    // Seconds of the animated changes.
    static constexpr double kSegmentDuration = 0.4;
    static constexpr double kSelectionDuration = 0.2;
    // How far the notch under the chosen segment hangs below the bar (the background's artwork).
    static constexpr double kNotchDepth = 7;

    explicit SegmentedViewHeaderControl(ui::Rect frame = {});
    explicit SegmentedViewHeaderControl(const std::vector<std::string>& titles);
    ~SegmentedViewHeaderControl() override;

    void insertSegmentWithTitle(const std::string& title, std::size_t index, bool animated = false);
    void removeSegmentAtIndex(std::size_t index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, std::size_t index);
    std::string titleForSegmentAtIndex(std::size_t index) const;
    std::size_t numberOfSegments() const { return items_.size(); }
    // -1 when nothing is selected.
    int selectedSegmentIndex() const { return selectedSegmentIndex_; }
    void setSelectedSegmentIndex(int index);

    void insertSegmentWithImage(gfx::Image::Ptr image, std::size_t index, bool animated = false);
    gfx::Image::Ptr imageForSegmentAtIndex(std::size_t index) const;
    void setImage(gfx::Image::Ptr image, std::size_t index);

    // Colours; none gives the defaults (greys 0.351 and 0.169, a white shadow one point down).
    const std::optional<gfx::Color>& labelColor() const { return labelColor_; }
    void setLabelColor(std::optional<gfx::Color> color) { labelColor_ = color; }
    const std::optional<gfx::Color>& selectedLabelColor() const { return selectedLabelColor_; }
    void setSelectedLabelColor(std::optional<gfx::Color> color) { selectedLabelColor_ = color; }
    const std::optional<gfx::Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<gfx::Color> color) { shadowColor_ = color; }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset) { shadowOffset_ = offset; }

    const std::shared_ptr<ui::ImageView>& rightBackgroundImageView() const { return rightBackgroundImageView_; }
    const std::shared_ptr<ui::ImageView>& centerBackgroundImageView() const { return centerBackgroundImageView_; }
    const std::shared_ptr<ui::ImageView>& leftBackgroundImageView() const { return leftBackgroundImageView_; }
    const gfx::Image::Ptr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::Image::Ptr image);
    const std::shared_ptr<SegmentedViewHeaderWellView>& selectedWellView() const { return selectedWellView_; }
    const std::vector<std::shared_ptr<ui::Label>>& items() const { return items_; }
    const gfx::EdgeInsets& backgroundMargin() const { return backgroundMargin_; }
    void setBackgroundMargin(gfx::EdgeInsets margin) { backgroundMargin_ = margin; }
    const gfx::EdgeInsets& backgroundContentMargin() const { return backgroundContentMargin_; }
    void setBackgroundContentMargin(gfx::EdgeInsets margin) { backgroundContentMargin_ = margin; }

    // The given width and the background picture's height less its overhang.
    ui::Size sizeThatFits(ui::Size size) const override;
    void willMoveToSuperview(const ui::View::Ptr& newSuperview) override;
    void layoutSubviews() override;
    void layoutSegments();
    void layoutBackground(double x);
    void updateBackgroundImages();
    void handleSelect(ui::TapGestureRecognizer* recognizer);

protected:
    void drawRect(gfx::Context& context, const ui::Rect& rect) override;
    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;

private:
    void commonSetup();
    void attachTap(const std::shared_ptr<ui::Label>& label);
    void applySelection(const ui::Rect& selectedFrame);

    int selectedSegmentIndex_ = -1;
    std::optional<gfx::Color> labelColor_;
    std::optional<gfx::Color> selectedLabelColor_;
    std::optional<gfx::Color> shadowColor_;
    std::shared_ptr<ui::ImageView> rightBackgroundImageView_;
    std::shared_ptr<ui::ImageView> centerBackgroundImageView_;
    std::shared_ptr<ui::ImageView> leftBackgroundImageView_;
    gfx::Image::Ptr backgroundImage_;
    gfx::Size shadowOffset_;
    std::shared_ptr<SegmentedViewHeaderWellView> selectedWellView_;
    std::vector<std::shared_ptr<ui::Label>> items_;
    gfx::EdgeInsets backgroundMargin_{0, 24, 16, 22};
    gfx::EdgeInsets backgroundContentMargin_{1, 0, 17, 0};
};

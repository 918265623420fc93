#pragma once
// The dark band at the top of the shared area's registration view: the service's logo, centred,
// over two background pictures that drift slowly in opposite directions and back (60 s and
// 120 s, on the clock). The band clips what lies outside it and follows its superview's width.
//
// Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <memory>

class TBSyncEmptyHeaderView : public ui::View {
    FND_OBJECT()
public:
    static constexpr const char* kLogoImage = "morwenth-logo.png";
    static constexpr const char* kBackgroundImage = "morwenth-header-bg.png";
    static constexpr const char* kBackgroundImageLarge = "morwenth-header-bg@2x.png";
    static constexpr const char* kBackgroundTopImage = "morwenth-header-bg-top.png";
    static constexpr const char* kBackgroundTopImageLarge = "morwenth-header-bg-top@2x.png";
    static constexpr double kLowerPanDuration = 120;
    static constexpr double kUpperPanDuration = 60;
    static constexpr double kPanRepeatCount = 1000;

    explicit TBSyncEmptyHeaderView(gfx::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& logoImageView() const { return logoImageView_; }
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<ui::ImageView>& backgroundImageViewTop() const { return backgroundImageViewTop_; }
    bool hideBackground() const { return hideBackground_; }
    void setHideBackground(bool hide) {
        hideBackground_ = hide;
        setNeedsLayout();
    }
    bool startedAnimation() const { return startedAnimation_; }
    void setStartedAnimation(bool started) { startedAnimation_ = started; }

    // Sizes the two pictures and, when the band has a height, starts their drift.
    void layoutBackground();

protected:
    void willMoveToSuperview(const ui::View::Ptr& newSuperview) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> logoImageView_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::ImageView> backgroundImageViewTop_;
    bool hideBackground_ = false;
    bool startedAnimation_ = false;
};

#pragma once
// The 64-point progress panel of an import: a bar with a status line over it while importing, a
// large idle message otherwise, and a busy spinner (in a well on the iPad). A pure view: callers
// set the texts and the bar's progress directly.
//
// Main thread only.

#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>

class CustomProgressView;

class ImportStatusPanelView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kHeight = 64;

    explicit ImportStatusPanelView(gfx::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<CustomProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<ui::ImageView>& progressShadowView() const { return progressShadowView_; }
    // Null on the iPhone.
    const std::shared_ptr<ui::ImageView>& activityIndicatorBackground() const { return activityIndicatorBackground_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<ui::Label>& importLabel() const { return importLabel_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    bool isImporting() const { return isImporting_; }

    // Importing shows the bar and status line in place of the idle message.
    void setIsImporting(bool importing, bool animated);
    void setIsBusy(bool busy, bool animated);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<CustomProgressView> progressView_;
    std::shared_ptr<ui::ImageView> progressShadowView_;
    std::shared_ptr<ui::ImageView> activityIndicatorBackground_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
    std::shared_ptr<ui::Label> importLabel_;
    std::shared_ptr<ui::Label> statusLabel_;
    bool isImporting_ = false;
};

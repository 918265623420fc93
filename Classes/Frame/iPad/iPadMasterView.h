#pragma once
// The view of the iPad side bar: stacks the group headers, the folder lists and the footer from
// top to bottom and shares the free height among the lists, each list taking what its rows need
// up to an even share and the rest going to the lists that want more. A black mask dims it while
// the detail pane is in edit mode; tapping the mask is reported.
//
// Main thread only.

#include "Classes/Frame/iPad/SideBarGroupView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/TableView.h"

#include <memory>
#include <vector>

inline constexpr const char* kShowMasterViewAlphaMaskNotification = "kShowMasterViewAlphaMaskNotification";
inline constexpr const char* kHideMasterViewAlphaMaskNotification = "kHideMasterViewAlphaMaskNotification";
inline constexpr const char* kMasterViewAlphaMaskTappedNotification = "kMasterViewAlphaMaskTappedNotification";

class iPadMasterView : public ui::View {
    FND_OBJECT()
public:
    // The footer that sits at the bottom whatever the lists take.
    static constexpr int kFooterTag = 1234;
    static constexpr double kMaskAlpha = 0.5;
    static constexpr double kMaskDuration = 0.25;

    explicit iPadMasterView(const std::vector<ui::View::Ptr>& views = {});
    ~iPadMasterView() override;

    void setViews(const std::vector<ui::View::Ptr>& views);
    const std::vector<ui::View::Ptr>& sideBarViews() const { return sideBarViews_; }
    std::shared_ptr<SideBarGroupView> groupViewWithTag(int tag) const;
    void showMask();
    void hideMask();
    void maskTapped();

    // Heights of the lists for the free height: each list's rows need counts[k] points; the
    // free height has 15 points taken off on systems before 7.0.
    struct Share {
        std::vector<double> heights;
    };
    Share shareHeight(double freeHeight, const std::vector<double>& needs) const;

    // Theme settings.
    void setBackgroundImage(gfx::Image::Ptr image) { backgroundView_->setImage(std::move(image)); }
    gfx::Image::Ptr backgroundImage() const { return backgroundView_->image(); }
    void setBackgroundViewEdgeInsets(gfx::EdgeInsets insets) {
        backgroundViewEdgeInsets_ = insets;
        setNeedsLayout();
    }
    double sidebarFolderWidth() const { return sidebarFolderWidth_; }
    void setSidebarFolderWidth(double w) { sidebarFolderWidth_ = w; setNeedsLayout(); }
    double sidebarFolderMaxHeight() const { return sidebarFolderMaxHeight_; }
    void setSidebarFolderMaxHeight(double h) { sidebarFolderMaxHeight_ = h; setNeedsLayout(); }
    double sidebarFolderMinHeight() const { return sidebarFolderMinHeight_; }
    void setSidebarFolderMinHeight(double h) { sidebarFolderMinHeight_ = h; setNeedsLayout(); }
    double sidebarFolderMinEmptyHeight() const { return sidebarFolderMinEmptyHeight_; }
    void setSidebarFolderMinEmptyHeight(double h) { sidebarFolderMinEmptyHeight_ = h; setNeedsLayout(); }

    const std::shared_ptr<ui::Button>& maskView() const { return mask_; }
    // Seconds the last layout took.
    double lastLayoutSeconds() const { return lastLayoutSeconds_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::Button> mask_;
    std::vector<ui::View::Ptr> sideBarViews_;
    gfx::EdgeInsets backgroundViewEdgeInsets_;
    double sidebarFolderWidth_ = 295;
    double sidebarFolderMaxHeight_ = 1024;
    double sidebarFolderMinHeight_ = 40;
    double sidebarFolderMinEmptyHeight_ = 1;
    double lastLayoutSeconds_ = 0;
};

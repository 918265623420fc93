#pragma once
// The view of the iPad detail pane: the breadcrumb bar with the pane's buttons (side bar, view
// style, sort, add or importing, select, edit), a container holding the pane's background and the
// browsing screens, the shadow under the bar, the edge along the pane's left side and the arrow
// pointing at the side bar. Pictures and placement come from the theme; the pane controller
// places the bar, the container and the screens.
//
// Main thread only.

#include "Classes/Frame/iPad/QNArrowView.h"
#include "Classes/Frame/iPad/iPadLabelButton.h"
#include "External/libraries/HXUI/Widgets/TBAlternatingControl.h"
#include "External/libraries/HXUI/Widgets/TBBreadCrumbNavigationBar.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>

class BackgroundView;

class iPadDetailView : public ui::View {
    FND_OBJECT()
public:
    // The spinner put on the importing button.
    static constexpr int kImportBusyTag = 99;

    explicit iPadDetailView(gfx::Rect frame = {});

    // A spinner on the importing button, once.
    void showImportBusy();

    // Theme setters.
    void setAddButtonImage(gfx::Image::Ptr image);
    void setSortButtonImage(gfx::Image::Ptr image);
    void setBreadcrumbShadowImage(gfx::Image::Ptr image) { topGradientImageView_->setImage(std::move(image)); }
    void setEdgeImage(gfx::Image::Ptr image) { edgeImageView_->setImage(std::move(image)); }
    void setArrowImage(gfx::Image::Ptr image) { arrowImageView_->setImage(std::move(image)); }
    void setBackgroundImage(gfx::Image::Ptr image);
    void setImportBusyImage(gfx::Image::Ptr image);
    void setImportBusyStyle(int style) { importBusyStyle_ = style; }
    void setEdgeOffset(double offset) { edgeOffset_ = offset; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }

    const std::shared_ptr<TBBreadCrumbNavigationBar>& breadcrumbBar() const { return breadcrumbBar_; }
    const std::shared_ptr<iPadLabelButton>& selectButton() const { return selectButton_; }
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<ui::Button>& sortButton() const { return sortButton_; }
    const std::shared_ptr<ui::Button>& sidebarButton() const { return sidebarButton_; }
    const std::shared_ptr<TBAlternatingControl>& viewButton() const { return viewButton_; }
    const std::shared_ptr<iPadLabelButton>& editButton() const { return editButton_; }
    const std::shared_ptr<ui::Button>& importingBusyButton() const { return importingBusyButton_; }
    const std::shared_ptr<ui::ImageView>& edgeImageView() const { return edgeImageView_; }
    const std::shared_ptr<ui::ImageView>& topGradientImageView() const { return topGradientImageView_; }
    const std::shared_ptr<QNArrowView>& arrowImageView() const { return arrowImageView_; }
    const ui::View::Ptr& containerView() const { return containerView_; }
    const std::shared_ptr<BackgroundView>& backgroundView() const { return backgroundView_; }
    double edgeOffset() const { return edgeOffset_; }
    double cornerRadius() const { return cornerRadius_; }
    int importBusyStyle() const { return importBusyStyle_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<TBBreadCrumbNavigationBar> breadcrumbBar_;
    std::shared_ptr<iPadLabelButton> selectButton_;
    std::shared_ptr<ui::Button> addButton_;
    std::shared_ptr<ui::Button> sortButton_;
    std::shared_ptr<ui::Button> sidebarButton_;
    std::shared_ptr<TBAlternatingControl> viewButton_;
    std::shared_ptr<iPadLabelButton> editButton_;
    std::shared_ptr<ui::Button> importingBusyButton_;
    std::shared_ptr<ui::ImageView> edgeImageView_;
    std::shared_ptr<ui::ImageView> topGradientImageView_;
    std::shared_ptr<QNArrowView> arrowImageView_;
    ui::View::Ptr containerView_;
    std::shared_ptr<BackgroundView> backgroundView_;
    double edgeOffset_ = 0;
    double cornerRadius_ = 0;
    int importBusyStyle_ = int(ui::ActivityIndicatorViewStyle::White);
};

#pragma once
// The bar across the top of the iPad detail pane: the folder path as a trail of tappable
// breadcrumbs (one per navigation item, root first), with the pane's own buttons at its left and
// right ends. When the trail is longer than the room the accessories leave, it slides left so
// that its end stays in view.
//
// Main thread only.

#include "External/libraries/HXUI/Widgets/TBBreadcrumbItem.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/NavigationItem.h"

#include <memory>
#include <optional>
#include <vector>

class BreadCrumbNavigationBarDelegate {
public:
    virtual ~BreadCrumbNavigationBarDelegate() = default;
    virtual void breadcrumbSelectedNavigationItem(const std::shared_ptr<ui::NavigationItem>& item) = 0;
};

class TBBreadCrumbNavigationBar : public ui::View {
    FND_OBJECT()
public:
    using ItemPtr = std::shared_ptr<ui::NavigationItem>;
    using Views = std::vector<ui::View::Ptr>;

    explicit TBBreadCrumbNavigationBar(gfx::Rect frame = {});
    ~TBBreadCrumbNavigationBar() override;

    void setItems(const std::vector<ItemPtr>& items, bool animated);
    const std::vector<ItemPtr>& items() const { return items_; }
    void pushNavigationItem(const ItemPtr& item, bool animated);
    // Nothing happens when the item is not in the trail.
    void popToNavigationItem(const ItemPtr& item, bool animated);

    const Views& accessoryViews() const { return accessoryViews_; }
    void setAccessoryViews(const Views& views, bool animated = false);
    const Views& leftAccessoryViews() const { return leftAccessoryViews_; }
    void setLeftAccessoryViews(const Views& views, bool animated = false);

    // Trail invisible and breadcrumbs disabled (edit mode), and back.
    void fadeNavigationControls();
    void showNavigationControls();

    gfx::Image::Ptr navBarImage() const { return backgroundView_->image(); }
    void setNavBarImage(const gfx::Image::Ptr& image);
    gfx::Image::Ptr trailLeftImage() const { return startCapImageView_->image(); }
    void setTrailLeftImage(const gfx::Image::Ptr& image);
    gfx::Image::Ptr trailRightImage() const { return endCapImageView_->image(); }
    void setTrailRightImage(const gfx::Image::Ptr& image);
    const gfx::Image::Ptr& trailSeparatorImage() const { return trailSeparatorImage_; }
    void setTrailSeparatorImage(const gfx::Image::Ptr& image);
    const std::optional<gfx::Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& textShadowColor() const { return textShadowColor_; }
    void setTextShadowColor(std::optional<gfx::Color> color);

    // Plain settings: stored, nothing laid out.
    std::shared_ptr<BreadCrumbNavigationBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BreadCrumbNavigationBarDelegate> d) { delegate_ = std::move(d); }
    double itemMaxWidth() const { return itemMaxWidth_; }
    void setItemMaxWidth(double w) { itemMaxWidth_ = w; }
    int barMaxWidth() const { return barMaxWidth_; }
    void setBarMaxWidth(int w) { barMaxWidth_ = w; }
    const gfx::Font::Ptr& font() const { return font_; }
    void setFont(gfx::Font::Ptr font) { font_ = std::move(font); }
    bool capitalise() const { return capitalise_; }
    void setCapitalise(bool on) { capitalise_ = on; }
    double accessorySpacing() const { return accessorySpacing_; }
    void setAccessorySpacing(double v) { accessorySpacing_ = v; }
    double accessoryRightBuffer() const { return accessoryRightBuffer_; }
    void setAccessoryRightBuffer(double v) { accessoryRightBuffer_ = v; }
    double paddingLeft() const { return paddingLeft_; }
    void setPaddingLeft(double v) { paddingLeft_ = v; }
    double paddingTop() const { return paddingTop_; }
    void setPaddingTop(double v) { paddingTop_ = v; }
    double breadcrumbPaddingTop() const { return breadcrumbPaddingTop_; }
    void setBreadcrumbPaddingTop(double v) { breadcrumbPaddingTop_ = v; }
    const std::optional<gfx::Color>& unselectedTextColor() const { return unselectedTextColor_; }
    void setUnselectedTextColor(std::optional<gfx::Color> c) { unselectedTextColor_ = std::move(c); }
    const std::optional<gfx::Color>& unselectedTextShadowColor() const { return unselectedTextShadowColor_; }
    void setUnselectedTextShadowColor(std::optional<gfx::Color> c) { unselectedTextShadowColor_ = std::move(c); }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size s) { shadowOffset_ = s; }
    gfx::EdgeInsets rootTitleInset() const { return rootTitleInset_; }
    void setRootTitleInset(gfx::EdgeInsets i) { rootTitleInset_ = i; }
    gfx::EdgeInsets titleInset() const { return titleInset_; }
    void setTitleInset(gfx::EdgeInsets i) { titleInset_ = i; }

    // Computed by layout.
    double barEndX() const { return barEndX_; }
    int containerViewX() const { return containerViewX_; }
    double accessoryViewsWidth() const { return accessoryViewsWidth_; }
    double leftAccessoryViewsWidth() const { return leftAccessoryViewsWidth_; }

    const std::vector<std::shared_ptr<TBBreadcrumbItem>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& separators() const { return separators_; }
    const ui::View::Ptr& containerView() const { return containerView_; }
    const std::shared_ptr<ui::ImageView>& startCapImageView() const { return startCapImageView_; }
    const std::shared_ptr<ui::ImageView>& endCapImageView() const { return endCapImageView_; }

    void actionButtonPressed(TBBreadcrumbItem* button);
    void layoutButtons(bool animated);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<TBBreadcrumbItem> buttonWithNavigationItem(const ItemPtr& item);
    void layoutButtonsInner(bool animated);
    void layoutContainer();
    void layoutLeftAccessories();
    void layoutRightAccessories();
    void updateTitleColors();
    void fadeIn();
    void layoutPopButtons(const std::vector<std::shared_ptr<TBBreadcrumbItem>>& popped, bool animated, double moveAmount);
    double trailY() const;

    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> startCapImageView_;
    std::shared_ptr<ui::ImageView> endCapImageView_;
    gfx::Image::Ptr trailSeparatorImage_;
    ui::View::Ptr containerView_;
    std::vector<ItemPtr> items_;
    std::vector<std::shared_ptr<TBBreadcrumbItem>> buttons_;
    std::vector<std::shared_ptr<ui::ImageView>> separators_;
    Views accessoryViews_;
    double accessoryViewsWidth_ = 0;
    Views leftAccessoryViews_;
    double leftAccessoryViewsWidth_ = 0;
    gfx::Font::Ptr font_;
    gfx::EdgeInsets titleInset_;
    gfx::EdgeInsets rootTitleInset_;
    gfx::Size shadowOffset_{0, 1};
    std::optional<gfx::Color> textColor_, textShadowColor_;
    std::optional<gfx::Color> unselectedTextColor_, unselectedTextShadowColor_;
    std::weak_ptr<BreadCrumbNavigationBarDelegate> delegate_;
    double itemMaxWidth_ = 150;
    double barEndX_ = 0;
    int barMaxWidth_ = 400;
    double accessorySpacing_ = 20;
    double accessoryRightBuffer_ = 3;
    double paddingLeft_ = 4;
    double paddingTop_ = 0;
    double breadcrumbPaddingTop_ = 0;
    bool capitalise_ = false;
    int containerViewX_ = 0;
};

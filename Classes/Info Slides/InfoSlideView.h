#pragma once
// A horizontally paged strip of slides with page dots. Two uses:
// - help: pages read from a slide file among the application's resources (pictures, animated
//   pictures or web pages, each with a header and a paragraph), usually shown full screen over
//   the current screen with a Done button;
// - a chooser: pages built in code, one per choice, often with an accessory view under each;
//   the owner learns the page in view through the delegate.
//
// In label style 0 (every caller's) the texts are labels of the slide view itself, one per page
// on top of each other, that cross-fade as the strip moves: a page's texts are gone half a page
// away and its accessory a quarter page away.
//
// Slide file: a property list {"slides": [...], "applyImageGloss": bool}; each slide is read by
// its first key of "url" (a web page), "image" (a picture) or "images" (frames of an animation,
// with "animationTransitionFade" and "animationFrameTime"), with "text" and "header" as keys of
// the localisation tables. A missing or unreadable file gives no slides and a log line.
//
// Main thread only.

#include "Platform/Graphics/Color.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ScrollView.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
class Bundle;
}
namespace ui {
class NavigationController;
}
class HXPageControl;
class GradientView;

class InfoSlideViewDelegate {
public:
    virtual ~InfoSlideViewDelegate() = default;
    virtual void infoSlideChangedPage(int page) { (void)page; }
    // The full-screen slides have gone.
    virtual void infoSlideClosed() {}
};

class InfoSlideView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kFullscreenAnimationDuration = 0.35;
    static constexpr double kFullscreenStartScale = 1.25;
    // Room under the pages for the page dots.
    static constexpr double kPageControlRoom = 25;

    explicit InfoSlideView(gfx::Rect frame = {});
    ~InfoSlideView() override;

    // Reads the slide file "<name>.plist" of the application's resources and adds its slides.
    void loadFromPlist(const std::string& name);
    // The same from another bundle's resources; texts still come from the main bundle's tables.
    void loadFromPlist(const std::string& name, const fnd::Bundle& bundle);
    void addPage(const ui::View::Ptr& page) { addPage(page, nullptr); }
    void addPage(const ui::View::Ptr& page, const ui::View::Ptr& accessoryView);
    void scrollToIndex(int index, bool animated);
    // The scroll position in pages.
    float currentPageFloat() const;
    // Fades the labels and accessories by their distance from the scroll position.
    void updateAlpha();

    void showFullscreen() { showFullscreenInView(nullptr, std::nullopt); }
    // Over `host`, or the first window's root screen when none; the slide view keeps itself
    // alive until Done.
    void showFullscreenInView(const ui::View::Ptr& host, std::optional<std::string> header);
    void actionCloseFullscreen();
    // Pushes a plain screen titled "Help" showing the slide file.
    static void pushWithNavigationController(const std::shared_ptr<ui::NavigationController>& navigationController,
                                             const std::string& slide);

    ui::View::Ptr hitTest(gfx::Point point, const ui::Event* event) override;

    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(gfx::Color color) { textColor_ = color; }
    const gfx::Color& textShadowColor() const { return textShadowColor_; }
    void setTextShadowColor(gfx::Color color) { textShadowColor_ = color; }
    gfx::Size textShadowOffset() const { return textShadowOffset_; }
    void setTextShadowOffset(gfx::Size offset) { textShadowOffset_ = offset; }
    const gfx::Font::Ptr& textFont() const { return textFont_; }
    void setTextFont(gfx::Font::Ptr font) { textFont_ = std::move(font); }
    const gfx::Font::Ptr& headerTextFont() const { return headerTextFont_; }
    void setHeaderTextFont(gfx::Font::Ptr font) { headerTextFont_ = std::move(font); }
    const std::optional<gfx::Color>& headerTextColor() const { return headerTextColor_; }
    void setHeaderTextColor(std::optional<gfx::Color> color) { headerTextColor_ = color; }
    const gfx::EdgeInsets& contentPadding() const { return contentPadding_; }
    void setContentPadding(const gfx::EdgeInsets& padding) { contentPadding_ = padding; }
    const gfx::EdgeInsets& pageControlPadding() const { return pageControlPadding_; }
    void setPageControlPadding(const gfx::EdgeInsets& padding) { pageControlPadding_ = padding; }
    const gfx::EdgeInsets& labelPadding() const { return labelPadding_; }
    void setLabelPadding(const gfx::EdgeInsets& padding) { labelPadding_ = padding; }
    const gfx::EdgeInsets& imagePadding() const { return imagePadding_; }
    void setImagePadding(const gfx::EdgeInsets& padding) { imagePadding_ = padding; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<HXPageControl>& pageControl() const { return pageControl_; }
    const std::vector<ui::View::Ptr>& pages() const { return pages_; }
    const std::vector<std::shared_ptr<ui::Label>>& pageLabels() const { return pageLabels_; }
    const std::vector<std::shared_ptr<ui::Label>>& pageHeaderLabels() const { return pageHeaderLabels_; }
    const std::vector<ui::View::Ptr>& pageAccessoryViews() const { return pageAccessoryViews_; }
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page) { currentPage_ = page; }
    const std::string& plistFile() const { return plistFile_; }
    int shadowPosition() const { return shadowPosition_; }
    void setShadowPosition(int position);
    int imageAlignment() const { return imageAlignment_; }
    void setImageAlignment(int alignment) { imageAlignment_ = alignment; }
    const ui::View::Ptr& accessoryContainerView() const { return accessoryContainerView_; }
    float accessoryContainerViewHeightPercent() const { return accessoryContainerViewHeightPercent_; }
    void setAccessoryContainerViewHeightPercent(float percent) { accessoryContainerViewHeightPercent_ = percent; }
    int labelStyle() const { return labelStyle_; }
    void setLabelStyle(int style) { labelStyle_ = style; }
    bool applyImageGloss() const { return applyImageGloss_; }
    void setApplyImageGloss(bool on) { applyImageGloss_ = on; }
    std::shared_ptr<InfoSlideViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<InfoSlideViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool showPageHeader() const { return showPageHeader_; }
    void setShowPageHeader(bool on) { showPageHeader_ = on; }
    gfx::Size scrollViewPageSize() const { return scrollViewPageSize_; }
    void setScrollViewPageSize(gfx::Size size) { scrollViewPageSize_ = size; }

    // While full screen: the host's container, the title and the Done button.
    const ui::View::Ptr& fullscreenContainerView() const { return fullscreenContainerView_; }
    const std::shared_ptr<ui::Label>& fullscreenTitleLabel() const { return fullscreenTitleLabel_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

    // The scroll view's delegate.
    void scrollViewDidScroll(ui::ScrollView& scrollView);

protected:
    void layoutSubviews() override;

private:
    struct ScrollForwarder;
    void styleLabels(const ui::View::Ptr& page, const std::shared_ptr<ui::Label>& text,
                     const std::shared_ptr<ui::Label>& header);
    void addSlide(const fnd::Dictionary& slide, bool gloss);

    gfx::Color textColor_ = gfx::Color::rgb(0.21, 0.21, 0.21);
    gfx::Color textShadowColor_ = gfx::Color::whiteColor();
    gfx::Size textShadowOffset_{0, 1};
    gfx::Font::Ptr textFont_;
    gfx::Font::Ptr headerTextFont_;
    std::optional<gfx::Color> headerTextColor_;
    gfx::EdgeInsets contentPadding_;
    gfx::EdgeInsets pageControlPadding_;
    gfx::EdgeInsets labelPadding_;
    gfx::EdgeInsets imagePadding_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<HXPageControl> pageControl_;
    std::vector<ui::View::Ptr> pages_;
    std::vector<std::shared_ptr<ui::Label>> pageLabels_;
    std::vector<std::shared_ptr<ui::Label>> pageHeaderLabels_;
    std::vector<ui::View::Ptr> pageAccessoryViews_;
    int currentPage_ = 0;
    std::string plistFile_;
    int shadowPosition_ = 0;
    std::shared_ptr<GradientView> shadowView_;
    int imageAlignment_ = 0;
    ui::View::Ptr accessoryContainerView_;
    float accessoryContainerViewHeightPercent_ = 0;
    ui::View::Ptr fullscreenContainerView_;
    std::shared_ptr<InfoSlideView> selfRetainer_;
    int labelStyle_ = 0;
    bool applyImageGloss_ = false;
    std::weak_ptr<InfoSlideViewDelegate> delegate_;
    bool showPageHeader_ = true;
    gfx::Size scrollViewPageSize_;

    std::shared_ptr<ScrollForwarder> scrollForwarder_;
    std::shared_ptr<ui::Label> fullscreenTitleLabel_;
    std::shared_ptr<ui::Button> doneButton_;
};

#pragma once
// A thumbnail of the recycling grid (GridListView): a framed picture with a label band at its foot
// carrying a name, a duration with a camera icon and a watched icon, plus a tag overlay, a busy
// spinner and a long press. The theme places and styles everything through the setters below
// (nothing shows where the theme sets no frame rectangle).
//
// A tap that ends inside the item selects it; a hold of "longPressTime" (the messaging client's
// application property, when above 0.25 s; 0.5 s otherwise) is a long press instead, and the tap
// that ends it is ignored. Main thread only.

#include "Classes/Browsing/GridItemViewDelegate.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <optional>
#include <string>

class TBActivityIndicatorView;
class TBFramedImageView;
struct HXTextAttributes;

class GridItemView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kDefaultLongPressTime = 0.5;
    static constexpr double kLabelBandHeight = 17.0;

    explicit GridItemView(gfx::Rect frame = {});
    GridItemView(gfx::Rect frame, std::string reuseIdentifier);
    ~GridItemView() override;

    // The hold time of a long press now.
    static double longPressTime();

    std::shared_ptr<GridItemViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GridItemViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    // -1 while queued for reuse.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    bool isDirectory() const { return isDirectory_; }
    void setIsDirectory(bool directory) { isDirectory_ = directory; }

    const gfx::Image::Ptr& thumbnail() const { return thumbnail_; }
    void setThumbnail(gfx::Image::Ptr thumbnail);
    // With a text the camera icon shows; without, it shows nothing.
    void setDuration(std::optional<std::string> duration);
    void setShowDuration(bool show);
    // 0 not watched, 1 started, 99 nothing, anything else watched.
    void setWatched(int state);
    void setTagged(bool tagged, bool animated);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // The grid's highlight; this view shows none.
    virtual void setSelected(bool selected, bool animated);

    // Views, for subclasses and tests.
    const ui::View::Ptr& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<TBFramedImageView>& frameView() const { return frameView_; }
    std::shared_ptr<ui::ImageView> thumbnailView() const;
    const ui::View::Ptr& labelBackgroundView() const { return labelBackgroundView_; }
    const std::shared_ptr<ui::Label>& labelView() const { return labelView_; }
    const std::shared_ptr<ui::ImageView>& camIconView() const { return camIconView_; }
    const std::shared_ptr<ui::ImageView>& watchedIconView() const { return watchedIconView_; }
    const std::shared_ptr<ui::Label>& durationLabelView() const { return durationLabelView_; }
    const std::shared_ptr<ui::ImageView>& taggedView() const { return taggedView_; }
    const std::shared_ptr<TBActivityIndicatorView>& busyView() const { return busyView_; }

    // Theme settings.
    gfx::Rect frameRect() const { return frameRect_; }
    void setFrameRect(const gfx::Rect& rect);
    void setFrameContentRect(const gfx::Rect& rect);
    void setFrameImage(gfx::Image::Ptr image);
    void setTaggedImage(gfx::Image::Ptr image);
    void setLabelPadding(const gfx::Rect& padding);
    void setDurationLabelPadding(const gfx::Rect& padding);
    void setCamIconPadding(const gfx::Rect& padding);
    void setWatchedIconPadding(const gfx::Rect& padding);
    void setCamImage(gfx::Image::Ptr image) { camImage_ = std::move(image); }
    void setWatchedImage(gfx::Image::Ptr image) { watchedImage_ = std::move(image); }
    void setHalfWatchedImage(gfx::Image::Ptr image) { halfWatchedImage_ = std::move(image); }
    void setNotWatchedImage(gfx::Image::Ptr image) { notWatchedImage_ = std::move(image); }
    void setLabelBackgroundAlpha(double alpha) { labelBackgroundView_->setAlpha(alpha); }
    void setLabelBackgroundColor(std::optional<gfx::Color> color) { labelBackgroundView_->setBackgroundColor(color); }
    void setLabelTextAlignment(ui::TextAlignment a) { labelView_->setTextAlignment(a); }
    void setLabelTextColor(gfx::Color color) { labelView_->setTextColor(color); }
    void setLabelShadowColor(std::optional<gfx::Color> color) { labelView_->setShadowColor(color); }
    void setLabelShadowOffset(gfx::Size offset) { labelView_->setShadowOffset(offset); }
    void setLabelFont(gfx::Font::Ptr font) { labelView_->setFont(std::move(font)); }
    void setLabelNumberOfLines(int lines) { labelView_->setNumberOfLines(lines); }
    void setDurationLabelTextAlignment(ui::TextAlignment a) { durationLabelView_->setTextAlignment(a); }
    void setDurationLabelFont(gfx::Font::Ptr font) { durationLabelView_->setFont(std::move(font)); }
    void setDurationLabelTextColor(gfx::Color color) { durationLabelView_->setTextColor(color); }
    void setDurationLabelShadowColor(std::optional<gfx::Color> c) { durationLabelView_->setShadowColor(c); }
    void setDurationLabelShadowOffset(gfx::Size offset) { durationLabelView_->setShadowOffset(offset); }
    void setTextLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);
    void setDurationLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);

    // Touches.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) override;
    // Stops a pending long press and ignores the rest of the touch.
    void cancelTouch();

protected:
    void layoutSubviews() override;
    void layoutGrid();

private:
    void refreshThumbnail();
    void itemSelectedLongPress();

    std::weak_ptr<GridItemViewDelegate> delegate_;
    std::string reuseIdentifier_;
    int index_ = 0;
    bool isDirectory_ = false;
    gfx::Image::Ptr thumbnail_;

    ui::View::Ptr backgroundView_;
    std::shared_ptr<TBFramedImageView> frameView_;
    ui::View::Ptr labelBackgroundView_;
    std::shared_ptr<ui::Label> labelView_;
    std::shared_ptr<ui::ImageView> camIconView_;
    std::shared_ptr<ui::ImageView> watchedIconView_;
    std::shared_ptr<ui::Label> durationLabelView_;
    std::shared_ptr<ui::ImageView> taggedView_;
    std::shared_ptr<TBActivityIndicatorView> busyView_;

    gfx::Rect frameRect_;
    gfx::Rect frameContentRect_;
    gfx::Image::Ptr frameImage_;
    gfx::Rect labelPadding_, durationLabelPadding_, camIconPadding_, watchedIconPadding_;
    gfx::Image::Ptr camImage_;
    gfx::Image::Ptr watchedImage_, halfWatchedImage_, notWatchedImage_;

    int watchedState_ = 0;
    bool hasWatchedState_ = false;
    bool busy_ = false;
    bool touchesCancelled_ = false;
    bool ignorePress_ = false;
};

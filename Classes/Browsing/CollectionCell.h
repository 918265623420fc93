#pragma once
// A cell of the grids: a framed thumbnail with, by layout style (fixed when the cell is made),
//   style 0 nothing more; 1 a progress ring; 2 a name; 3 a name and a detail line;
//   4 name, detail and watched mark; 5 those and a progress ring; 6 name, detail and ring;
// and in every style a status picture. A count badge exists while it has text, a tag mark while
// the cell is tagged (and while it fades out). GridCollectionCell lays the texts out under a
// thumbnail of fixed shape; ShapedCollectionCell lets the thumbnail take the picture's shape and
// puts the ring and the status picture on the picture. Frames made integral are rounded outwards.
//
// The controllers fill the cells; the theme styles them through the setters registered here.

#include "Platform/UIKit/CollectionView.h"
#include "Platform/UIKit/CollectionViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CollectionTaggedView;
class File;
class MediaBadgeView;
class TBFramedImageView;
class WatchedIndicatorView;
struct HXTextAttributes;
namespace ui {
class CircularProgressView;
class ImageView;
class Label;
} // namespace ui

// A cell class as the controllers choose it: its reuse identifier, its size for an item and how to
// register it with a collection view.
struct CollectionCellClass {
    std::string name;
    std::string (*defaultReuseIdentifier)() = nullptr;
    fnd::Size (*preferredSizeForFile)(const std::shared_ptr<File>&) = nullptr;
    std::function<void(ui::CollectionView&)> registerWith;

    template <class T> static CollectionCellClass of(std::string name);
    bool operator==(const CollectionCellClass& other) const { return name == other.name; }
};

class CollectionCell : public ui::CollectionViewCell {
    FND_OBJECT()
public:
    static constexpr double kTagAnimationDuration = 0.25;
    static constexpr double kExternalEditingAnimationDuration = 1.0;

    explicit CollectionCell(gfx::Rect frame = {});
    ~CollectionCell() override;

    static std::string defaultReuseIdentifier() { return "CollectionCell"; }
    static fnd::Size preferredSizeForFile(const std::shared_ptr<File>& file);

    int layoutStyle() const { return layoutStyle_; }
    // The first call builds the style's views; later calls only store the value.
    void setLayoutStyle(int style);

    const std::shared_ptr<TBFramedImageView>& thumbnailView() const { return thumbnailView_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<WatchedIndicatorView>& watchedIndicatorView() const { return watchedIndicatorView_; }
    const std::shared_ptr<ui::CircularProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<ui::ImageView>& accessoryImageView() const { return accessoryImageView_; }
    const std::shared_ptr<MediaBadgeView>& badgeView() const { return badgeView_; }
    const std::shared_ptr<CollectionTaggedView>& taggedView() const { return taggedView_; }

    // Geometry for the theme.
    gfx::Rect thumbnailRect() const { return thumbnailRect_; }
    void setThumbnailRect(const gfx::Rect& rect);
    gfx::EdgeInsets textLabelPadding() const { return textLabelPadding_; }
    void setTextLabelPadding(const gfx::EdgeInsets& padding);
    gfx::EdgeInsets detailLabelPadding() const { return detailLabelPadding_; }
    void setDetailLabelPadding(const gfx::EdgeInsets& padding);
    gfx::EdgeInsets detailPadding() const { return detailPadding_; }
    void setDetailPadding(const gfx::EdgeInsets& padding);
    gfx::EdgeInsets badgePadding() const { return badgePadding_; }
    void setBadgePadding(const gfx::EdgeInsets& padding);
    void setTextLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);
    void setDetailLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);

    bool isTagged() const { return isTagged_; }
    void setIsTagged(bool tagged) { setIsTagged(tagged, false); }
    void setIsTagged(bool tagged, bool animated);
    bool isExternalEditing() const { return isExternalEditing_; }
    void setIsExternalEditing(bool editing, bool animated);
    // A badge with the text, or none for an empty text.
    void setBadgeText(const std::optional<std::string>& text);

    void prepareForReuse() override;
    // Lays the cell out at once.
    void layoutNow() { layoutSubviews(); }

protected:
    virtual void initFieldsFromStyle();
    virtual void initThumbnailView();
    void layoutTaggedView();
    // The picture's top-right corner moved by the badge padding, in the content view.
    gfx::Point badgeAnchor() const;
    void placeAccessory();

private:
    int layoutStyle_ = -1;
    bool setUp_ = false;
    std::shared_ptr<TBFramedImageView> thumbnailView_;
    gfx::Rect thumbnailRect_{0, 0, 104.0, 104.0};
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<WatchedIndicatorView> watchedIndicatorView_;
    std::shared_ptr<ui::CircularProgressView> progressView_;
    std::shared_ptr<ui::ImageView> accessoryImageView_;
    std::shared_ptr<MediaBadgeView> badgeView_;
    std::shared_ptr<CollectionTaggedView> taggedView_;
    bool isTagged_ = false;
    bool isExternalEditing_ = false;
    gfx::EdgeInsets textLabelPadding_{2.0, 0, 0, 0};
    gfx::EdgeInsets detailLabelPadding_;
    gfx::EdgeInsets detailPadding_{0, 0, 0, 3.0};
    gfx::EdgeInsets badgePadding_;
};

template <class T> CollectionCellClass CollectionCellClass::of(std::string name) {
    CollectionCellClass c;
    c.name = std::move(name);
    c.defaultReuseIdentifier = &T::defaultReuseIdentifier;
    c.preferredSizeForFile = &T::preferredSizeForFile;
    c.registerWith = [](ui::CollectionView& view) {
        view.template registerClassForCellWithReuseIdentifier<T>(T::defaultReuseIdentifier());
    };
    return c;
}

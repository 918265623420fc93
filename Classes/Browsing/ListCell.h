#pragma once
// A row of the file list: a thumbnail on the left, a title, up to three detail texts in one line
// under it, an optional progress bar and watched mark, and on the right an accessory area with a
// status picture, an item-count badge and a disclosure arrow. The layout style and accessory style,
// fixed when the row is made, decide which of these it has:
//   layout 0 title only, centred; 1 three details; 2 details and watched mark; 3 details, progress
//          and watched mark; 4 details and progress;
//   accessory 0 none; 1 status picture; 2 status picture, badge and arrow.
// In multi-selection (editing) a tag mark slides in from the left and a button covers the
// thumbnail (unless thumbnailSelectsWhenEditing); for an in-place rename a text field takes the
// title's place.
//
// Geometry is read after the table cell's own layout, which places the accessory area and narrows
// the content view for it (and for editing). Empty details, an empty badge and a status picture
// without an image take no room. The theme styles the row through the setters registered for it.

#include "Classes/Browsing/ListCellDelegate.h"
#include "External/libraries/HXUI/HXTableViewCell.h"

#include <memory>
#include <vector>

class DisclosureView;
class File;
class ListTaggedView;
class MediaBadgeView;
class TBFramedImageView;
class WatchedIndicatorView;
struct HXTextAttributes;
namespace ui {
class Button;
class ImageView;
class Label;
class ProgressView;
class TextField;
class TextFieldDelegate;
} // namespace ui

class ListCell : public HXTableViewCell {
    FND_OBJECT()
public:
    enum : int { kNotTagged = 0, kTagged = 1, kTaggedByParent = 2 };
    static constexpr double kEditingAnimationDuration = 0.35;
    static constexpr double kTextEditingAnimationDuration = 0.25;

    ListCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier);
    ~ListCell() override;

    // The row height for an item (100 here; the subclasses read their theme constant).
    static double preferredSizeForFile(const std::shared_ptr<File>& file);

    int layoutStyle() const { return layoutStyle_; }
    int accessoryStyle() const { return accessoryStyle_; }

    std::shared_ptr<ListCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ListCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<TBFramedImageView>& thumbnailView() const { return thumbnailView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<ui::Label>& detailTwoLabel() const { return detailTwoLabel_; }
    const std::shared_ptr<ui::Label>& detailThreeLabel() const { return detailThreeLabel_; }
    const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<WatchedIndicatorView>& watchedIndicatorView() const { return watchedIndicatorView_; }
    const ui::View::Ptr& accessoryArea() const { return accessoryArea_; }
    const std::shared_ptr<ui::ImageView>& accessoryImageView() const { return accessoryImageView_; }
    const std::shared_ptr<MediaBadgeView>& accessoryCountView() const { return accessoryCountView_; }
    const std::shared_ptr<DisclosureView>& accessoryDisclosureView() const { return accessoryDisclosureView_; }
    const std::shared_ptr<ListTaggedView>& taggedView() const { return taggedView_; }
    const std::shared_ptr<ui::Button>& tagButton() const { return tagButton_; }
    const std::shared_ptr<ui::Button>& thumbnailViewButton() const { return thumbnailViewButton_; }
    void setThumbnailViewButton(std::shared_ptr<ui::Button> button);

    // Geometry for the theme.
    double taggingViewWidth() const { return taggingViewWidth_; }
    // Also the indentation width while the row is not indented.
    void setTaggingViewWidth(double width);
    gfx::Rect thumbnailRect() const { return thumbnailRect_; }
    void setThumbnailRect(const gfx::Rect& rect);
    gfx::EdgeInsets textLabelPadding() const { return textLabelPadding_; }
    void setTextLabelPadding(const gfx::EdgeInsets& padding);
    gfx::EdgeInsets detailPadding() const { return detailPadding_; }
    void setDetailPadding(const gfx::EdgeInsets& padding);
    gfx::EdgeInsets accessoryPadding() const { return accessoryPadding_; }
    void setAccessoryPadding(const gfx::EdgeInsets& padding);
    gfx::EdgeInsets progressPadding() const { return progressPadding_; }
    void setProgressPadding(const gfx::EdgeInsets& padding);
    void setTextLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);
    void setDetailLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);
    void setDetailTwoLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);
    void setDetailThreeLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);

    bool thumbnailSelectsWhenEditing() const { return thumbnailSelectsWhenEditing_; }
    void setThumbnailSelectsWhenEditing(bool on) { thumbnailSelectsWhenEditing_ = on; }
    bool canTag() const { return canTag_; }
    void setCanTag(bool can) { canTag_ = can; }
    int tagged() const { return tagged_; }
    void setTagged(int tagged, bool animated);

    // In-place rename.
    const std::shared_ptr<ui::TextField>& textEdit() const { return textEdit_; }
    bool isTextEditing() const { return isTextEditing_; }
    void setTextEditing(bool on, bool animated, std::weak_ptr<ui::TextFieldDelegate> delegate);

    void setEditing(bool editing, bool animated) override;
    void setSelected(bool selected, bool animated) override;

    // The accessory area's width for the views in it; sizes the area itself unless `final`.
    double layoutAccessories(bool final, gfx::Size contentSize);

protected:
    void layoutSubviews() override;

private:
    void initFieldsFromStyle();
    void checkDetailLabels();
    void checkAccessories();
    void createTaggedView();
    void createTaggingButton();
    void layoutTaggedImage();
    void layoutTextEdit();
    void taggedViewTapped();
    void thumbnailViewButtonSelected();

    std::weak_ptr<ListCellDelegate> delegate_;
    int layoutStyle_;
    int accessoryStyle_;
    std::shared_ptr<TBFramedImageView> thumbnailView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<ui::Label> detailTwoLabel_;
    std::shared_ptr<ui::Label> detailThreeLabel_;
    std::vector<std::shared_ptr<ui::Label>> detailLabels_;
    std::shared_ptr<ui::ProgressView> progressView_;
    std::shared_ptr<WatchedIndicatorView> watchedIndicatorView_;
    ui::View::Ptr accessoryArea_;
    std::shared_ptr<ui::ImageView> accessoryImageView_;
    std::shared_ptr<MediaBadgeView> accessoryCountView_;
    std::shared_ptr<DisclosureView> accessoryDisclosureView_;
    std::shared_ptr<ListTaggedView> taggedView_;
    std::shared_ptr<ui::Button> tagButton_;
    std::shared_ptr<ui::Button> thumbnailViewButton_;
    double taggingViewWidth_ = 42.0;
    gfx::Rect thumbnailRect_{0, 0, 54.0, 54.0};
    gfx::EdgeInsets textLabelPadding_{0, 10.0, 0, 0};
    gfx::EdgeInsets detailPadding_{0, 0, 0, 5.0};
    gfx::EdgeInsets accessoryPadding_{0, 20.0, 0, 10.0};
    gfx::EdgeInsets progressPadding_{2.0, 0, 2.0, 20.0};
    std::shared_ptr<ui::TextField> textEdit_;
    bool isTextEditing_ = false;
    bool thumbnailSelectsWhenEditing_ = false;
    bool canTag_ = true;
    int tagged_ = kNotTagged;
};

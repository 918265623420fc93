#pragma once
// A table cell that knows where it stands in its section (top, middle, bottom or single) and draws
// its own background colours and separator lines from that, instead of the table's separators.
// Even rows can use alternate background and selection colours. The owner calls
// tableViewWillDisplayAtIndexPath from the table's will-display callback.
//
// The selection colour is applied once, at the first display that has one: a reused cell keeps
// the selection colour of its first display.

#include "External/libraries/HXUI/HXSeperatorView.h"
#include "Platform/UIKit/IndexPath.h"
#include "Platform/UIKit/TableViewCell.h"

#include <any>
#include <memory>
#include <optional>

namespace ui {
class TableView;
}

class HXTableViewCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    // Position bits.
    enum : int { kPositionTop = 2, kPositionBottom = 4, kPositionMiddle = 8, kPositionSingle = 14 };
    // Separator styles.
    enum : int { kSeperatorNone = 0, kSeperatorLine = 1, kSeperatorLineEtched = 2, kSeperatorImage = 3 };

    explicit HXTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = {});
    ~HXTableViewCell() override;

    void tableViewWillDisplayAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath);

    void applyCellPosition(ui::TableView& tableView, const ui::IndexPath& path);
    void applySeperator();
    // Makes the separator when it is missing, and gives it the cell's colours and image.
    std::shared_ptr<HXSeperatorView> createOrUpdateSeperator(std::shared_ptr<HXSeperatorView> seperator);
    void layoutSeperator();
    void applyBackgroundColor();
    void applySelectedBackgroundColor();

    int cellPosition() const { return cellPosition_; }
    void setCellPosition(int position) { cellPosition_ = position; }
    int seperatorShowCellPositionMask() const { return seperatorShowCellPositionMask_; }
    void setSeperatorShowCellPositionMask(int mask) { seperatorShowCellPositionMask_ = mask; }
    bool alignSeperatorTop() const { return alignSeperatorTop_; }
    void setAlignSeperatorTop(bool on) { alignSeperatorTop_ = on; }
    unsigned cellBottomRowOffset() const { return cellBottomRowOffset_; }
    void setCellBottomRowOffset(unsigned offset) { cellBottomRowOffset_ = offset; }
    bool isAlternateCell() const { return isAlternateCell_; }
    void setIsAlternateCell(bool on) { isAlternateCell_ = on; }
    int hxSeperatorStyle() const { return hxSeperatorStyle_; }
    void setHxSeperatorStyle(int style) { hxSeperatorStyle_ = style; }

    const std::optional<gfx::Color>& seperatorColor() const { return seperatorColor_; }
    void setSeperatorColor(std::optional<gfx::Color> c) { seperatorColor_ = std::move(c); }
    const std::optional<gfx::Color>& seperatorColorEtched() const { return seperatorColorEtched_; }
    void setSeperatorColorEtched(std::optional<gfx::Color> c) { seperatorColorEtched_ = std::move(c); }
    const gfx::Image::Ptr& seperatorImage() const { return seperatorImage_; }
    void setSeperatorImage(gfx::Image::Ptr image) { seperatorImage_ = std::move(image); }
    const std::optional<gfx::Color>& cellBackgroundColor() const { return cellBackgroundColor_; }
    void setCellBackgroundColor(std::optional<gfx::Color> c) { cellBackgroundColor_ = std::move(c); }
    const std::optional<gfx::Color>& cellBackgroundColorAlt() const { return cellBackgroundColorAlt_; }
    void setCellBackgroundColorAlt(std::optional<gfx::Color> c) { cellBackgroundColorAlt_ = std::move(c); }
    const std::optional<gfx::Color>& cellSelectedBackgroundColor() const { return cellSelectedBackgroundColor_; }
    void setCellSelectedBackgroundColor(std::optional<gfx::Color> c) { cellSelectedBackgroundColor_ = std::move(c); }
    const std::optional<gfx::Color>& cellSelectedBackgroundColorAlt() const { return cellSelectedBackgroundColorAlt_; }
    void setCellSelectedBackgroundColorAlt(std::optional<gfx::Color> c) {
        cellSelectedBackgroundColorAlt_ = std::move(c);
    }
    // Stored only.
    const gfx::Image::Ptr& cellBackgroundImage() const { return cellBackgroundImage_; }
    void setCellBackgroundImage(gfx::Image::Ptr image) { cellBackgroundImage_ = std::move(image); }
    const gfx::Image::Ptr& cellBackgroundImageAlt() const { return cellBackgroundImageAlt_; }
    void setCellBackgroundImageAlt(gfx::Image::Ptr image) { cellBackgroundImageAlt_ = std::move(image); }
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any info) { userInfo_ = std::move(info); }

    const std::shared_ptr<HXSeperatorView>& seperatorView() const { return seperatorView_; }
    const std::shared_ptr<HXSeperatorView>& additionalSeperatorView() const { return additionalSeperatorView_; }

protected:
    void layoutSubviews() override;

private:
    int cellPosition_ = 0;
    int seperatorShowCellPositionMask_ = kPositionSingle;
    bool alignSeperatorTop_ = true;
    unsigned cellBottomRowOffset_ = 0;
    bool isAlternateCell_ = false;
    int hxSeperatorStyle_ = kSeperatorNone;
    std::optional<gfx::Color> seperatorColor_;
    std::optional<gfx::Color> seperatorColorEtched_;
    gfx::Image::Ptr seperatorImage_;
    std::optional<gfx::Color> cellBackgroundColor_;
    std::optional<gfx::Color> cellBackgroundColorAlt_;
    std::optional<gfx::Color> cellSelectedBackgroundColor_;
    std::optional<gfx::Color> cellSelectedBackgroundColorAlt_;
    gfx::Image::Ptr cellBackgroundImage_;
    gfx::Image::Ptr cellBackgroundImageAlt_;
    std::any userInfo_;
    std::shared_ptr<HXSeperatorView> seperatorView_;
    std::shared_ptr<HXSeperatorView> additionalSeperatorView_;
    bool selectedColorApplied_ = false;
};

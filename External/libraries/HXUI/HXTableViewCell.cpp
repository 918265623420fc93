#include "External/libraries/HXUI/HXTableViewCell.h"

#include "Platform/UIKit/TableView.h"

FND_DEFINE_CLASS(HXTableViewCell, "HXTableViewCell", ui::TableViewCell, c) {
    c.factory();
    c.setter("setSeperatorShowCellPositionMask:", &HXTableViewCell::setSeperatorShowCellPositionMask);
    c.setter("setAlignSeperatorTop:", &HXTableViewCell::setAlignSeperatorTop);
    c.setter("setCellBottomRowOffset:", &HXTableViewCell::setCellBottomRowOffset);
    c.setter("setSeperatorColor:", [](HXTableViewCell& v, gfx::Color c) { v.setSeperatorColor(c); });
    c.setter("setSeperatorColorEtched:", [](HXTableViewCell& v, gfx::Color c) { v.setSeperatorColorEtched(c); });
    c.setter("setSeperatorImage:", &HXTableViewCell::setSeperatorImage);
    c.setter("setCellBackgroundColor:", [](HXTableViewCell& v, gfx::Color c) { v.setCellBackgroundColor(c); });
    c.setter("setCellBackgroundColorAlt:", [](HXTableViewCell& v, gfx::Color c) { v.setCellBackgroundColorAlt(c); });
    c.setter("setCellSelectedBackgroundColor:",
             [](HXTableViewCell& v, gfx::Color c) { v.setCellSelectedBackgroundColor(c); });
    c.setter("setCellSelectedBackgroundColorAlt:",
             [](HXTableViewCell& v, gfx::Color c) { v.setCellSelectedBackgroundColorAlt(c); });
}

namespace {

ui::View::Ptr plainView(const gfx::Rect& bounds, unsigned mask) {
    auto view = std::make_shared<ui::View>(bounds);
    view->setAutoresizingMask(mask);
    return view;
}

} // namespace

HXTableViewCell::HXTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectedBackgroundView(
        plainView(bounds(), ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight));
}

// The separators are subviews: they go with the cell.
HXTableViewCell::~HXTableViewCell() = default;

void HXTableViewCell::tableViewWillDisplayAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    applyCellPosition(tableView, indexPath);
    isAlternateCell_ = indexPath.row % 2 == 0;
    if (!selectedColorApplied_) applySelectedBackgroundColor();
}

void HXTableViewCell::applyCellPosition(ui::TableView& tableView, const ui::IndexPath& path) {
    auto source = tableView.dataSource();
    const long n = source ? source->tableViewNumberOfRowsInSection(tableView, path.section) : 0;
    const long k = long(cellBottomRowOffset_);
    const long r = path.row;
    if (n == 1 || n - k == 1) {
        cellPosition_ = kPositionSingle;
    } else if (r == 0) {
        cellPosition_ = kPositionTop;
    } else if (r + k == n - 1) {
        cellPosition_ = kPositionBottom;
    } else {
        cellPosition_ = kPositionMiddle;
    }
    applySeperator();
}

void HXTableViewCell::applySeperator() {
    const int p = cellPosition_;
    const int m = seperatorShowCellPositionMask_;
    bool wantMain = false;
    bool wantAdditional = false;
    if (alignSeperatorTop_) {
        if (p & kPositionBottom) {
            wantAdditional = wantAdditional || (m & kPositionBottom);
            wantMain = wantMain || (m & (kPositionMiddle | kPositionBottom));
        }
        if (p & kPositionTop) wantMain = wantMain || (m & kPositionTop);
    } else {
        if (p & kPositionTop) {
            wantAdditional = wantAdditional || (m & kPositionTop);
            wantMain = wantMain || (m & (kPositionMiddle | kPositionTop));
        }
        if (p & kPositionBottom) wantMain = wantMain || (m & kPositionBottom);
    }
    if (p & kPositionMiddle) wantMain = wantMain || (m & kPositionMiddle);

    if (!wantAdditional && additionalSeperatorView_) {
        additionalSeperatorView_->removeFromSuperview();
        additionalSeperatorView_.reset();
    }
    if (wantMain) {
        seperatorView_ = createOrUpdateSeperator(seperatorView_);
        if (wantAdditional) additionalSeperatorView_ = createOrUpdateSeperator(additionalSeperatorView_);
        int style = kSeperatorNone;
        if (seperatorColor_) style = seperatorColorEtched_ ? kSeperatorLineEtched : kSeperatorLine;
        if (seperatorImage_) style = kSeperatorImage;
        hxSeperatorStyle_ = style;
    } else {
        if (seperatorView_) seperatorView_->removeFromSuperview();
        seperatorView_.reset();
        hxSeperatorStyle_ = kSeperatorNone;
    }
}

std::shared_ptr<HXSeperatorView> HXTableViewCell::createOrUpdateSeperator(std::shared_ptr<HXSeperatorView> seperator) {
    if (!seperator) {
        seperator = std::make_shared<HXSeperatorView>();
        addSubview(seperator);
    }
    if (seperator->color() != seperatorColor_) seperator->setColor(seperatorColor_);
    if (seperator->etchedColor() != seperatorColorEtched_) seperator->setEtchedColor(seperatorColorEtched_);
    if (seperator->image() != seperatorImage_ && seperatorImage_) seperator->setImage(seperatorImage_);
    return seperator;
}

void HXTableViewCell::layoutSeperator() {
    if (hxSeperatorStyle_ == kSeperatorNone || !seperatorView_) return;
    double t = 1;
    if (hxSeperatorStyle_ == kSeperatorImage && seperatorImage_) t = seperatorImage_->size().height;
    else if (hxSeperatorStyle_ == kSeperatorLineEtched) t = 2;
    const double w = bounds().width();
    const double hc = contentView()->bounds().height();
    gfx::Rect main, additional;
    if (alignSeperatorTop_) {
        main = gfx::Rect(0, 0, w, t);
        additional = gfx::Rect(0, hc - 1, w, t);
    } else {
        main = gfx::Rect(0, hc - t, w, t);
        additional = gfx::Rect(0, 0, w, t);
    }
    if (additionalSeperatorView_) additionalSeperatorView_->setFrame(additional);
    if (seperatorView_->frame() == main) return;
    seperatorView_->setFrame(main);
    // Under the content, so the row's own views draw over the lines.
    insertSubviewBelowSubview(seperatorView_, contentView());
    if (additionalSeperatorView_) insertSubviewBelowSubview(additionalSeperatorView_, contentView());
}

void HXTableViewCell::applyBackgroundColor() {
    std::optional<gfx::Color> color =
        (cellBackgroundColorAlt_ && isAlternateCell_) ? cellBackgroundColorAlt_ : cellBackgroundColor_;
    if (!color) return;
    auto background = backgroundView();
    if (background && background->backgroundColor() == color) return;
    contentView()->setBackgroundColor(gfx::Color::clear());
    if (background) {
        background->setBackgroundColor(color);
    } else {
        auto made = plainView(bounds(), ui::ViewAutoresizingFlexibleWidth);
        made->setBackgroundColor(color);
        setBackgroundView(made);
    }
}

void HXTableViewCell::applySelectedBackgroundColor() {
    std::optional<gfx::Color> color = (cellSelectedBackgroundColorAlt_ && isAlternateCell_)
                                          ? cellSelectedBackgroundColorAlt_
                                          : cellSelectedBackgroundColor_;
    if (!color) return;
    auto selected = selectedBackgroundView();
    if (!selected) {
        selected = plainView(bounds(), ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        setSelectedBackgroundView(selected);
    }
    selected->setBackgroundColor(color);
    selectedColorApplied_ = true;
}

void HXTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    applyBackgroundColor();
    layoutSeperator();
}

#include "External/libraries/HXUI/Settings/ItemImageCell.h"

#include <algorithm>

FND_DEFINE_CLASS(ItemImageCell, "ItemImageCell", ui::TableViewCell, c) {
    c.factory();
}

ItemImageCell::ItemImageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ViewContentMode::Left);
    setBackgroundView(imageView_);
}

ItemImageCell::~ItemImageCell() = default;

void ItemImageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Down to the separator line, which stays the table's own.
    const gfx::Rect b = bounds();
    imageView_->setFrame({b.x(), b.y(), b.width(), std::min(b.height(), contentView()->frame().maxY())});
}

#pragma once
// A cell that is one picture: its image view is the background and fills the row.
// Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/TableViewCell.h"

class ItemImageCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    explicit ItemImageCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
    ~ItemImageCell() override;

    // The picture's view (not the platform's icon view).
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> imageView_;
};

#pragma once
// A cell of a collection view: a content view that holds what the cell shows, above an optional
// background view; the selected background view replaces it while the cell is selected or
// highlighted.

#include "Platform/UIKit/CollectionReusableView.h"

namespace ui {

class CollectionViewCell : public CollectionReusableView {
    FND_OBJECT()
public:
    explicit CollectionViewCell(Rect frame = {});
    ~CollectionViewCell() override;

    const View::Ptr& contentView() const { return contentView_; }
    View::Ptr backgroundView() const { return backgroundView_; }
    void setBackgroundView(const View::Ptr& view);
    View::Ptr selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const View::Ptr& view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    void updateBackgrounds();

    View::Ptr contentView_;
    View::Ptr backgroundView_;
    View::Ptr selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace ui

#pragma once
// The collection's section header or footer: it hosts one view (the search bar, the count view)
// and keeps it filling its bounds.

#include "Platform/UIKit/CollectionReusableView.h"

class CollectionHeaderFooter : public ui::CollectionReusableView {
    FND_OBJECT()
public:
    explicit CollectionHeaderFooter(gfx::Rect frame = {});

    const ui::View::Ptr& view() const { return view_; }
    // A view hosted before stays where it is.
    void setView(ui::View::Ptr view);

protected:
    void layoutSubviews() override;

private:
    ui::View::Ptr view_;
};

#pragma once
// The count footer under the items of the list and the grid: one centred line such as
// "12 Pictures". Its pictures and styling setters come with the sorting and counting work.
//
// Main thread only.

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

class TotalCountView : public ui::View {
    FND_OBJECT()
public:
    explicit TotalCountView(gfx::Rect frame = {});

    const std::shared_ptr<ui::Label>& totalLabel() const { return totalLabel_; }
    void setTotalText(const std::string& text);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> totalLabel_;
};

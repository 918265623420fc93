#pragma once
// The header of the export screen: a short explanation of what ticking a folder does, centred in
// the description label over a divider line.
//
// Main thread only.

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>

class USBExportView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kHeight = 90;

    explicit USBExportView(gfx::Rect frame = {});

    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::View>& divider() const { return divider_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<ui::View> divider_;
};

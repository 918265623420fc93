#pragma once
// The second screen's page while no photo is shown: the application's icon and name on black,
// and under them a line that tells how to show a photo here. Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>

class TVNoContentView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kNameSize = 54;
    static constexpr double kDescriptionSize = 35;

    explicit TVNoContentView(gfx::Rect frame = {});
    ~TVNoContentView() override;

    // Of the pictures named under CFBundleIconFiles, the widest that loads (the first of equal
    // widths); none when none loads.
    static gfx::Image::Ptr applicationIcon();

    const std::shared_ptr<ui::Label>& noContentLabel() const { return noContentLabel_; }
    const std::shared_ptr<ui::ImageView>& warningIcon() const { return warningIcon_; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> noContentLabel_;
    std::shared_ptr<ui::ImageView> warningIcon_;
    std::shared_ptr<ui::Label> descriptionLabel_;
};

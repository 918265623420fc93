#pragma once
// The description over the destination folder picker ("Moving photo 'a'"): at most two centred
// bold lines in grey with a white engraving, a divider along the foot, and a soft shadow under the
// whole header. Themes restyle the text through setDescriptionLabelTextAttributes.

#include "Platform/UIKit/View.h"

#include <memory>

class DividerView;
struct HXTextAttributes;
namespace ui {
class Label;
}

class FolderSelectionHeaderView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kLabelTop = 12.0;
    static constexpr double kDividerHeight = 3.0;
    static constexpr double kVerticalPadding = 24.0;
    static constexpr double kMinimumTextWidth = 320.0;

    explicit FolderSelectionHeaderView(gfx::Rect frame = {});
    ~FolderSelectionHeaderView() override;

    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    void setDescriptionLabel(std::shared_ptr<ui::Label> label);
    const std::shared_ptr<DividerView>& divider() const { return divider_; }
    void setDivider(std::shared_ptr<DividerView> divider);

    // The text's size in the label's font, wrapped to the header's width (at least 320 points) and
    // at most the label's lines; zero without text.
    gfx::Size descriptionTextSize() const;
    // Keeps origin and width; the height becomes the text's plus 24 points.
    void sizeToFit();
    void setDescriptionLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<DividerView> divider_;
};

#pragma once
// A panel shown over a whole view, modally: the view behind is dimmed and takes no touches, and a
// rounded box holds an optional title bar and a content view, with a round close button on one
// of its top corners.
//
// Geometry, from the outside in: the panel fills its frame (its host's bounds); the box is that
// less `outerPadding` and then `outerMargin` on every side; the content view is the box less the
// border, less `margin` on every side and less the title bar when there is a title.
//
// Main thread only.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ModalPanelView : public ui::View {
public:
    static constexpr double kTitleBarHeight = 40;
    static constexpr double kCloseButtonSize = 30;
    static constexpr double kShowDuration = 0.3;
    static constexpr double kHideDuration = 0.2;

    // A panel with a title bar showing `title`, or a plain one without.
    static std::shared_ptr<ModalPanelView> make(ui::Rect frame, std::optional<std::string> title = std::nullopt);

    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double margin() const { return margin_; }
    void setMargin(double margin);
    double outerMargin() const { return outerMargin_; }
    void setOuterMargin(double margin);
    const gfx::EdgeInsets& outerPadding() const { return outerPadding_; }
    void setOuterPadding(gfx::EdgeInsets padding);
    bool closeButtonOnRight() const { return closeOnRight_; }
    void setCloseButtonOnRight(bool right);

    const std::shared_ptr<ui::View>& roundedRect() const { return box_; }
    const std::shared_ptr<ui::View>& contentView() const { return content_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return close_; }
    // The title bar's label; null for a plain panel.
    const std::shared_ptr<ui::Label>& headerLabel() const { return header_; }

    // What the close button does; nothing when unset.
    void setOnClosePressed(std::function<void()> action) { onClose_ = std::move(action); }

    // Grows the box from `point` (in the panel's space) while the dimming fades in.
    void showFromPoint(ui::Point point, bool animated = true);
    // Fades the panel out, then runs `completion`.
    void hideWithCompletion(std::function<void()> completion, bool animated = true);

    void closePressed();

protected:
    void layoutSubviews() override;

private:
    explicit ModalPanelView(ui::Rect frame);
    ui::Rect boxFrame() const;

    std::shared_ptr<ui::View> box_;
    std::shared_ptr<ui::View> titleBar_;
    std::shared_ptr<ui::Label> header_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::Button> close_;
    std::function<void()> onClose_;
    double borderWidth_ = 2;
    double cornerRadius_ = 8;
    double margin_ = 8;
    double outerMargin_ = 20;
    gfx::EdgeInsets outerPadding_;
    bool closeOnRight_ = false;
};

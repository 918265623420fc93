#include "External/libraries/HXUI/TextAlertView.h"

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(TextAlertView, "TextAlertView", ui::AlertView, c) {
    c.factory();
}

TextAlertView::TextAlertView() {
    setUp();
}

TextAlertView::TextAlertView(const std::string& title, const std::string& message,
                             const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                             std::optional<std::string> cancelButtonTitle,
                             const std::string& otherButtonTitle)
    : ui::AlertView(title, message, delegate, std::move(cancelButtonTitle), {otherButtonTitle}) {
    setUp();
}

void TextAlertView::setUp() {
    textField_ = std::make_shared<ui::TextField>();
    textField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    textField_->setAlpha(1);
    textField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    // A field of the alert's own look (a theme restyles it through the appearance proxy once it
    // is a subview).
    textField_->setFieldColor(ui::look::color("FieldColor"));
    textField_->setTextColor(ui::look::color("FieldTextColor"));
    // Above the last subview that is not a label.
    std::shared_ptr<ui::View> above;
    for (const auto& v : subviews())
        if (!std::dynamic_pointer_cast<ui::Label>(v)) above = v;
    if (above)
        insertSubviewAboveSubview(textField_, above);
    else
        addSubview(textField_);
    adoptDelegate();
    setTransform(gfx::AffineTransform::makeTranslation(0, 100));
}

void TextAlertView::adoptDelegate() {
    if (auto d = std::dynamic_pointer_cast<ui::TextFieldDelegate>(delegate())) textField_->setDelegate(d);
}

void TextAlertView::show() {
    if (isVisible()) return;
    adoptDelegate();
    // Buttons added after creation sit above the field; it goes back above the last of them.
    for (auto it = subviews().rbegin(); it != subviews().rend(); ++it)
        if (*it != textField_ && !std::dynamic_pointer_cast<ui::Label>(*it)) {
            insertSubviewAboveSubview(textField_, *it);
            break;
        }
    ui::AlertView::show();
    textField_->becomeFirstResponder();
}

void TextAlertView::layoutSubviews() {
    ui::AlertView::layoutSubviews();
    const double W = bounds().width();
    // The field lines up with the alert's texts and buttons.
    const double margin = ui::look::metric("AlertMargin");
    if (!layoutDone_) {
        double m = 0;
        for (const auto& v : subviews())
            if (std::dynamic_pointer_cast<ui::Label>(v)) m = std::max(m, v->frame().maxY());
        m = std::round(m);
        textField_->setFrame(gfx::Rect(margin, std::round(m + 10), std::round(W - 2 * margin), kFieldHeight));
    } else {
        const gfx::Rect f = textField_->frame();
        textField_->setFrame(gfx::Rect(margin, f.y(), std::round(W - 2 * margin), f.height()));
    }
    // The platform layout puts the buttons back under the message on every pass; they keep their
    // place under the field.
    for (const auto& v : subviews())
        if (v != textField_ && !std::dynamic_pointer_cast<ui::Label>(v)) {
            gfx::Rect f = v->frame();
            f.origin.y += kButtonsShift;
            v->setFrame(f);
        }
    if (!layoutDone_) {
        layoutDone_ = true;
        // Taller downwards, the top edge staying put (the alert may be scaled while it pops in).
        gfx::Rect b = bounds();
        b.size.height += kGrowth;
        gfx::Point c = center();
        c.y += kGrowth / 2;
        setBounds(b);
        setCenter(c);
    }
}

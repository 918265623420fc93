#include "Classes/Browsing/TotalCountView.h"

FND_DEFINE_CLASS(TotalCountView, "TotalCountView", ui::View, c) {
    c.factory();
    c.setter("setTotalText:", &TotalCountView::setTotalText);
}

TotalCountView::TotalCountView(gfx::Rect frame) : ui::View(frame), totalLabel_(std::make_shared<ui::Label>()) {
    totalLabel_->setTextAlignment(ui::TextAlignment::Center);
    totalLabel_->setBackgroundColor(gfx::Color::clear());
    addSubview(totalLabel_);
}

void TotalCountView::setTotalText(const std::string& text) {
    totalLabel_->setText(text);
    setNeedsLayout();
}

void TotalCountView::layoutSubviews() {
    ui::View::layoutSubviews();
    totalLabel_->setFrame(bounds());
}

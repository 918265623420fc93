#include "External/libraries/HXUI/Settings/CellTextField.h"

FND_DEFINE_CLASS(CellTextField, "CellTextField", EditableTableViewCell, c) {
    c.factory();
}

using ui::Rect;

CellTextField::CellTextField(Rect frame, std::string reuseIdentifier)
    : EditableTableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setFrame(frame);
}

CellTextField::~CellTextField() = default;

void CellTextField::setView(std::shared_ptr<ui::TextField> field) {
    if (view_ && view_ != field) view_->removeFromSuperview();
    view_ = std::move(field);
    if (view_) {
        view_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(sharedSelf<CellTextField>()));
        contentView()->addSubview(view_);
    }
    setNeedsLayout();
}

void CellTextField::stopEditing() {
    if (!view_) return;
    // Resigning tells the field's delegate (this cell) that the editing ended; a field that was
    // not editing still runs the end, so the delegate always hears it.
    const bool wasEditing = view_->isEditing();
    view_->resignFirstResponder();
    if (!wasEditing) endEditing();
}

bool CellTextField::textFieldShouldBeginEditing(ui::TextField&) {
    if (auto d = delegate()) {
        if (auto answer = d->cellShouldBeginEditing(*this); answer && !*answer) return false;
    }
    setIsInlineEditing(true);
    return true;
}

void CellTextField::textFieldDidEndEditing(ui::TextField&) {
    endEditing();
}

void CellTextField::endEditing() {
    if (auto d = delegate()) d->cellDidEndEditing(*this);
    setIsInlineEditing(false);
}

bool CellTextField::textFieldShouldReturn(ui::TextField& field) {
    stopEditing();
    if (auto d = delegate()) {
        if (auto answer = d->cellShouldReturn(field)) return *answer;
    }
    return true;
}

void CellTextField::layoutSubviews() {
    EditableTableViewCell::layoutSubviews();
    if (!view_) return;
    const Rect c = contentView()->bounds();
    view_->setFrame(Rect(c.x() + 8, c.y() + 10, c.width() - 16, 21));
}

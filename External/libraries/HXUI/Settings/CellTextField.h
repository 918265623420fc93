#pragma once
// A cell whose whole width is a text field; the cell is the field's delegate and passes the
// editing on to its own delegate. Main thread only.

#include "External/libraries/HXUI/Settings/EditableTableViewCell.h"

class CellTextField : public EditableTableViewCell, public ui::TextFieldDelegate {
    FND_OBJECT()
public:
    explicit CellTextField(ui::Rect frame = ui::Rect(0, 0, 320, 44), std::string reuseIdentifier = {});
    ~CellTextField() override;

    const std::shared_ptr<ui::TextField>& view() const { return view_; }
    void setView(std::shared_ptr<ui::TextField> field);

    // Resigns the field and runs the end of editing.
    void stopEditing() override;

    // ui::TextFieldDelegate
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

protected:
    void layoutSubviews() override;

private:
    void endEditing();

    std::shared_ptr<ui::TextField> view_;
};

#pragma once
// A cell that edits its content in place, with a delegate that may refuse the editing and hears
// when it ends and when Return is pressed. The base edits nothing; CellTextField edits a text
// field. Main thread only.

#include "Platform/UIKit/TableViewCell.h"
#include "Platform/UIKit/TextField.h"

#include <memory>
#include <optional>

class EditableTableViewCell;

// Every operation is optional: an answer of none counts as not implemented.
class EditableTableViewCellDelegate {
public:
    virtual ~EditableTableViewCellDelegate() = default;
    // False refuses the editing.
    virtual std::optional<bool> cellShouldBeginEditing(EditableTableViewCell& cell) {
        (void)cell;
        return std::nullopt;
    }
    virtual void cellDidEndEditing(EditableTableViewCell& cell) { (void)cell; }
    virtual std::optional<bool> cellShouldReturn(ui::TextField& field) {
        (void)field;
        return std::nullopt;
    }
};

class EditableTableViewCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    explicit EditableTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                   std::string reuseIdentifier = {});
    ~EditableTableViewCell() override;

    std::shared_ptr<EditableTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<EditableTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isInlineEditing() const { return inlineEditing_; }
    void setIsInlineEditing(bool on) { inlineEditing_ = on; }

    virtual void stopEditing() {}

private:
    std::weak_ptr<EditableTableViewCellDelegate> delegate_;
    bool inlineEditing_ = false;
};

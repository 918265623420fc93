#pragma once
// A row of a table. Its content view holds what the row shows: in the standard styles a text
// label, a detail label and an image view, made on first use and laid out by the style:
//   default   image, then the text label;
//   value1    text label on the left, detail label right-aligned on the right;
//   value2    a narrow blue detail-like text label, then the detail label;
//   subtitle  text label above a smaller grey detail label.
// The accessory (a view, or a standard type) sits at the right edge and narrows the content
// view; so does the delete-confirmation button while it shows, and the editing control on the
// left while the cell edits. The background view lies behind the content; the selected
// background view replaces it while the cell is selected or highlighted (unless the selection
// style is none).
//
// Cells with a reuse identifier are kept by their table when they scroll out of sight and handed
// out again (prepareForReuse first).

#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Button;
class ImageView;
class Label;

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3
};
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

class TableViewCell : public View {
    FND_OBJECT()
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const View::Ptr& contentView() const { return contentView_; }
    // Made on first use; the value styles' and the subtitle's detail label only in those styles
    // (null in the default style).
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    View::Ptr backgroundView() const { return backgroundView_; }
    void setBackgroundView(const View::Ptr& view);
    View::Ptr selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const View::Ptr& view);

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // The colour of the check mark accessory; none, the platform's own dark blue.
    const std::optional<gfx::Color>& checkmarkColor() const { return checkmarkColor_; }
    void setCheckmarkColor(std::optional<gfx::Color> color);
    View::Ptr accessoryView() const { return accessoryView_; }
    void setAccessoryView(const View::Ptr& view);
    TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
    void setEditingAccessoryType(TableViewCellAccessoryType type) { editingAccessoryType_ = type; }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // The handle a finger drags to move the row; shown at the right edge while editing (the table
    // turns it on for rows its data source lets move).
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool on);
    static constexpr double kReorderControlWidth = 38;
    // The handle's frame in the cell while it shows; none otherwise.
    std::optional<Rect> reorderControlFrame() const;
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level) {
        indentationLevel_ = level;
        setNeedsLayout();
    }
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double width) {
        indentationWidth_ = width;
        setNeedsLayout();
    }

    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    // The red button the table shows after a swipe; its tap runs `confirmed`.
    void showDeleteConfirmation(const std::string& title, std::function<void()> confirmed);
    void hideDeleteConfirmation();
    const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }

    // The standard accessory's button (detail disclosure) when there is one; its tap runs the
    // table's accessory callback.
    const std::shared_ptr<Button>& accessoryButton() const { return accessoryButton_; }
    void setAccessoryButtonTapped(std::function<void()> tapped) { accessoryTapped_ = std::move(tapped); }

    // The line the table draws under the row; a shown line takes the row's last point from the
    // content view.
    void setSeparator(TableViewCellSeparatorStyle style, gfx::Color color);

    virtual void prepareForReuse();

protected:
    void layoutSubviews() override;

private:
    void updateBackgrounds();
    void updateAccessory();
    Rect contentFrame() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    View::Ptr contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    View::Ptr backgroundView_;
    View::Ptr selectedBackgroundView_;
    View::Ptr accessoryView_;
    View::Ptr standardAccessory_; // drawn for the standard types
    std::shared_ptr<Button> accessoryButton_;
    std::function<void()> accessoryTapped_;
    std::shared_ptr<Button> deleteButton_;
    std::function<void()> deleteConfirmed_;
    View::Ptr reorderControl_;
    View::Ptr separator_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::optional<gfx::Color> checkmarkColor_;
    TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool showsReorderControl_ = false;
    bool separatorTakesRoom_ = false;
    int indentationLevel_ = 0;
    double indentationWidth_ = 10;
};

} // namespace ui

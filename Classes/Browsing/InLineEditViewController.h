#pragma once
// The in-place editor of one item's name on a vault folder screen. The screen creates one per
// edit, becomes its delegate and starts it with inLineEditFile. A photo shown in a list is renamed
// in its own row; every other item opens a panel under the item (the break-open view) holding the
// name field, and for a root folder of the local library the choice whether the folder is part of
// the device backup. A transparent button over the thumbnail lets the user pick a thumbnail.
//
// The edit ends once (close, the return key, a tap on the split screen, the keyboard going away):
// the entered name is applied then, and the delegate hears didEnd and later didClose (when the
// panel has closed, or, in a row, when the keyboard is down). A typed name is data: it can never
// name another folder, a hidden file, or a path outside the item's folder.
//
// Main thread only.

#include "Classes/Browsing/InLineEditViewControllerDelegate.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/TextField.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <string>
#include <string_view>

class CollectionCell;
class HXBreakViewController;
class InLineEditView;
class ListCell;
class MediaFile;
class SafeMediaViewController;
namespace ui {
class Button;
}

class InLineEditViewController : public ui::ViewController, public ui::TextFieldDelegate {
    FND_OBJECT()
public:
    // Options: the name field is in the panel; the backup choice is shown.
    static constexpr unsigned kOptionNameField = 2;
    static constexpr unsigned kOptionBackup = 4;

    InLineEditViewController();
    ~InLineEditViewController() override;

    // Starts the edit of `file` on `host`; `forceBreakout` asks for the panel even in a list.
    void inLineEditFile(const std::shared_ptr<MediaFile>& file,
                        const std::shared_ptr<SafeMediaViewController>& host, bool forceBreakout);
    // Ends the edit once; later calls do nothing.
    void close();
    // The thumbnail button's action.
    void editThumbnail();

    // Whether a typed name may become an item's name: not empty, no "/" or NUL, not hidden (a
    // leading "."), so not "." or "..".
    static bool isAllowedName(std::string_view name);

    bool textFieldShouldReturn(ui::TextField& field) override;

    const std::shared_ptr<MediaFile>& file() const { return file_; }
    bool wasClosed() const { return wasClosed_; }
    unsigned options() const { return options_; }
    bool isInCloud() const { return isInCloud_; }
    unsigned offsetForKeyboard() const { return offsetForKeyboard_; }
    // The open panel; none while editing in place or once closed.
    const std::shared_ptr<HXBreakViewController>& breakView() const { return breakView_; }
    const std::shared_ptr<InLineEditView>& inlineView() const { return inlineView_; }
    const std::shared_ptr<ui::TextField>& nameEdit() const { return nameEdit_; }
    const std::shared_ptr<ui::Button>& thumbnailButton() const { return thumbnailButton_; }
    bool supressHideOnKeyboard() const { return supressHideOnKeyboard_; }
    void setSupressHideOnKeyboard(bool on) { supressHideOnKeyboard_ = on; }
    std::shared_ptr<InLineEditViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<InLineEditViewControllerDelegate> d) { delegate_ = std::move(d); }

    void keyboardWillShow(const fnd::Notification& n);
    void keyboardWillHide(const fnd::Notification& n);
    void keyboardDidHide(const fnd::Notification& n);

private:
    // Applies the entered name and the backup choice, and takes the row or cell out of editing.
    void endEditing();
    // Renames the validated item to `text`; false when it kept its name.
    void renameFile(const std::shared_ptr<MediaFile>& item, const std::string& text);
    void openPanel(gfx::Point anchor);
    void removeThumbnailButton();
    // Tells the delegate once that the editor is done with.
    void reportClosed();

    std::shared_ptr<ListCell> listCell_;
    std::shared_ptr<CollectionCell> collectionCell_;
    std::shared_ptr<ui::Button> thumbnailButton_;
    std::shared_ptr<HXBreakViewController> breakView_;
    ui::View::Ptr hostView_;
    std::weak_ptr<SafeMediaViewController> safeMediaViewController_;
    std::shared_ptr<ui::TextField> nameEdit_;
    unsigned options_ = 0;
    std::shared_ptr<InLineEditView> inlineView_;
    std::shared_ptr<MediaFile> file_;
    bool isInCloud_ = false;
    bool wasClosed_ = false;
    unsigned offsetForKeyboard_ = 0;
    bool supressHideOnKeyboard_ = false;
    std::weak_ptr<InLineEditViewControllerDelegate> delegate_;
    bool reportedClose_ = false;
};

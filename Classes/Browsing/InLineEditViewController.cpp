#include "Classes/Browsing/InLineEditViewController.h"

#include "Classes/Browsing/CollectionCell.h"
#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/InLineEditView.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Info Slides/BackgroundView.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXBreakView/HXBreakViewController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/CollectionView.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/TableView.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(InLineEditViewController, "InLineEditViewController", ui::ViewController, c) {
    c.factory();
}

namespace {

constexpr const char* kLog = "InLineEditViewController";

struct KeyboardChange {
    gfx::Rect frame;
    double duration = 0;
};

KeyboardChange keyboardChange(const fnd::Notification& n) {
    KeyboardChange change;
    if (auto it = n.userInfo.find(ui::KeyboardFrameEndUserInfoKey); it != n.userInfo.end())
        change.frame = fnd::text::rectFromString(it->second.stringValue());
    if (auto it = n.userInfo.find(ui::KeyboardAnimationDurationUserInfoKey); it != n.userInfo.end())
        change.duration = it->second.doubleValue();
    return change;
}

bool isLocalLibraryStore(const std::shared_ptr<FileStoreProtocol>& store) {
    return std::dynamic_pointer_cast<FileStore>(store) != nullptr;
}

bool isCloudStore(const std::shared_ptr<FileStoreProtocol>& store) {
    return std::dynamic_pointer_cast<CloudFileStore>(store) != nullptr;
}

} // namespace

InLineEditViewController::InLineEditViewController() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::KeyboardWillShowNotification, nullptr,
                       [this](const fnd::Notification& n) { keyboardWillShow(n); });
    center.addObserver(this, ui::KeyboardWillHideNotification, nullptr,
                       [this](const fnd::Notification& n) { keyboardWillHide(n); });
    center.addObserver(this, ui::KeyboardDidHideNotification, nullptr,
                       [this](const fnd::Notification& n) { keyboardDidHide(n); });
}

InLineEditViewController::~InLineEditViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

bool InLineEditViewController::isAllowedName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// ---- starting ----

void InLineEditViewController::inLineEditFile(const std::shared_ptr<MediaFile>& file,
                                              const std::shared_ptr<SafeMediaViewController>& host,
                                              bool forceBreakout) {
    if (!file || !host) return;
    auto keep = sharedSelf<InLineEditViewController>();
    safeMediaViewController_ = host;
    hostView_ = host->view();
    file_ = file;
    const bool pad = DeviceType::isiPadUI();
    const bool inPlace = std::dynamic_pointer_cast<Picture>(file) &&
                         host->presentation().listViewController() && !forceBreakout;

    thumbnailButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    thumbnailButton_->addTarget(
        fnd::TargetAction(keep, "editThumbnail", &InLineEditViewController::editThumbnail),
        ui::ControlEventTouchUpInside);

    gfx::Point anchor;
    if (const auto& list = host->presentation().listViewController()) {
        listCell_ = std::dynamic_pointer_cast<ListCell>(list->cellForFile(file));
        if (listCell_) {
            const auto& thumbnail = listCell_->thumbnailView();
            if (file->canEditThumbnail() && thumbnail) {
                const gfx::Rect t = thumbnail->frame();
                thumbnailButton_->setFrame({0, t.y(), t.width(), t.height()});
                thumbnail->addSubview(thumbnailButton_);
            }
            const double thumbWidth = thumbnail ? thumbnail->frame().width() : 0;
            const double shift = host->selection().active() ? (pad ? 76 : 50) : 0;
            const gfx::Rect row = listCell_->frame();
            const gfx::Point inRowSuper{row.x() + std::trunc(thumbWidth / 2 + shift), row.y() + row.height()};
            anchor = hostView_->convertPointFromView(inRowSuper, listCell_->superview().get());
        }
    } else if (const auto& grid = host->presentation().collectionViewController()) {
        collectionCell_ = std::dynamic_pointer_cast<CollectionCell>(grid->cellForFile(file));
        if (collectionCell_) {
            const gfx::Rect cell = collectionCell_->frame();
            // The panel opens under the whole row: a taller neighbour (a video's name and length
            // under a folder's name) would otherwise be split between its name and its detail.
            double rowBottom = cell.maxY();
            if (const auto row = collectionCell_->superview())
                for (const auto& other : row->subviews())
                    if (dynamic_cast<CollectionCell*>(other.get()) && !other->isHidden()) {
                        const gfx::Rect f = other->frame();
                        if (f.minY() < cell.maxY() && f.maxY() > cell.minY()) rowBottom = std::max(rowBottom, f.maxY());
                    }
            anchor = hostView_->convertPointFromView({cell.x() + cell.width() / 2, rowBottom},
                                                     collectionCell_->superview().get());
            if (file->canEditThumbnail()) {
                thumbnailButton_->setFrame(collectionCell_->bounds());
                collectionCell_->addSubview(thumbnailButton_);
            }
        }
    }
    if (!listCell_ && !collectionCell_) {
        // Only items on screen are edited; one that scrolled away (or a screen without content)
        // has nothing to anchor to, so the edit ends before it began.
        FND_LOG_ERROR(kLog, "%s",
                      host->presentation().listViewController() ? "ListCell not found"
                                                                : "CollectionCell not found");
        thumbnailButton_.reset();
        wasClosed_ = true;
        if (auto d = delegate()) d->inLineEditViewControllerDidEnd();
        reportClosed();
        return;
    }

    options_ = 0;
    nameEdit_.reset();
    auto self = std::weak_ptr<ui::TextFieldDelegate>(std::static_pointer_cast<ui::TextFieldDelegate>(keep));
    if (listCell_) {
        listCell_->setTextEditing(true, false, self);
        nameEdit_ = listCell_->textEdit();
    } else {
        collectionCell_->setIsExternalEditing(true, false);
        options_ = kOptionNameField;
    }
    auto folder = std::dynamic_pointer_cast<Folder>(file);
    if (folder && folder->isRootFolder() && isLocalLibraryStore(folder->fileStore()))
        options_ |= kOptionBackup;

    if (inPlace || options_ == 0) {
        if (nameEdit_) {
            nameEdit_->becomeFirstResponder();
            nameEdit_->setNeedsDisplay();
        }
    } else {
        openPanel(anchor);
    }

    if (nameEdit_) {
        nameEdit_->setText(file->name().value_or(std::string()));
        nameEdit_->setDelegate(self);
    }

    isInCloud_ = false;
    if (folder && folder->isRootFolder()) {
        if (isCloudStore(folder->fileStore()))
            isInCloud_ = true;
        else if (inlineView_ && inlineView_->backupControl())
            inlineView_->backupControl()->setSelectedSegmentIndex(folder->backupEnabled() ? 1 : 0);
    }
    if (inlineView_) inlineView_->updateBackupLabel();
}

void InLineEditViewController::openPanel(gfx::Point anchor) {
    auto host = safeMediaViewController_.lock();
    inlineView_ = std::make_shared<InLineEditView>(options_);
    inlineView_->setFrame({{0, 0}, inlineView_->sizeThatFits(hostView_->frame().size)});
    setView(inlineView_);
    if (options_ & kOptionNameField) nameEdit_ = inlineView_->nameEdit();

    breakView_ = std::make_shared<HXBreakViewController>();
    breakView_->setShadowsEnabled(true);
    breakView_->setDarkensBackground(false);
    breakView_->setShowsNotch(true);
    // The gap shows the panel on the bars' colour, with white text, on every theme.
    breakView_->setContentBackgroundColor(ui::look::color("BarColor"));
    if (listCell_) {
        breakView_->setHighlightView(listCell_);
        auto notch = listCell_->cellBackgroundColor();
        if (!notch && listCell_->contentView()) notch = listCell_->contentView()->backgroundColor();
        breakView_->setFilledNotchColor(notch);
    } else if (collectionCell_) {
        breakView_->setHighlightView(collectionCell_);
        std::optional<gfx::Color> notch = hostView_->backgroundColor();
        if (!DeviceType::isiPadUI() && host)
            if (auto media = host->mediaView(); media && media->backgroundView())
                notch = media->backgroundView()->backgroundColor();
        breakView_->setFilledNotchColor(notch);
    }
    auto weak = weakSelf<InLineEditViewController>();
    breakView_->openFolder(
        inlineView_, anchor, hostView_,
        [weak](const ui::View::Ptr&, double, const gfx::MediaTimingFunction&) {
            if (auto self = weak.lock(); self && self->nameEdit_) self->nameEdit_->becomeFirstResponder();
        },
        [weak](const ui::View::Ptr&, double, const gfx::MediaTimingFunction&) {
            if (auto self = weak.lock()) self->endEditing();
        },
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->removeThumbnailButton();
            self->reportClosed();
            self->breakView_.reset();
        },
        2);
    if (auto d = delegate()) d->inLineEditViewControllerDidBreakout();
}

// ---- ending ----

void InLineEditViewController::close() {
    if (wasClosed_) return;
    // The host may drop its last reference to the editor while it hears of the end.
    auto keep = sharedSelf<InLineEditViewController>();
    removeThumbnailButton();
    if (breakView_ && breakView_->isOpen())
        breakView_->close();
    else
        endEditing();
}

void InLineEditViewController::endEditing() {
    if (wasClosed_) return;
    auto keep = sharedSelf<InLineEditViewController>();
    if (auto button = thumbnailButton_) ui::View::animateWithDuration(0.2, [button] { button->setAlpha(0); });

    auto host = safeMediaViewController_.lock();
    auto d = delegate();
    auto item = d ? d->inLineEditViewControllerValidateFile(file_) : nullptr;
    const std::string text = nameEdit_ ? nameEdit_->text() : std::string();
    // A vanished item has no name to change and no backup setting to apply.
    if (item) {
        file_ = item;
        if (text.empty()) {
            MessageAlert::showErrorMessage(fnd::localized("Name can not be blank"));
        } else if (!isAllowedName(text)) {
            MessageAlert::showErrorMessage(fnd::localized("Name not allowed"));
        } else {
            renameFile(item, text);
            if (host && listCell_ && host->presentation().listViewController()) {
                host->presentation().listViewController()->updatedFile(item);
                if (auto table = host->presentation().listViewController()->tableView())
                    table->setScrollEnabled(true);
            } else if (host && collectionCell_ && host->presentation().collectionViewController()) {
                host->presentation().collectionViewController()->updatedFile(item);
                if (auto grid = host->presentation().collectionViewController()->collectionView())
                    grid->setScrollEnabled(true);
            }
            auto folder = std::dynamic_pointer_cast<Folder>(item);
            if (folder && (options_ & kOptionBackup) && inlineView_ && inlineView_->backupControl())
                folder->setBackupEnabled(inlineView_->backupControl()->selectedSegmentIndex() == 1);
        }
    }

    const bool keyboardWasUp = ui::Keyboard::isVisible();
    if (nameEdit_ && nameEdit_->isFirstResponder()) nameEdit_->resignFirstResponder();
    if (listCell_)
        listCell_->setTextEditing(false, true, {});
    else if (collectionCell_)
        collectionCell_->setIsExternalEditing(false, true);

    wasClosed_ = true;
    if (auto delegate = this->delegate()) delegate->inLineEditViewControllerDidEnd();
    // In a row the close is reported once the keyboard is down; with no keyboard up there is
    // nothing to wait for.
    if (!breakView_ && !keyboardWasUp) reportClosed();
}

void InLineEditViewController::renameFile(const std::shared_ptr<MediaFile>& item, const std::string& text) {
    const auto store = item->fileStore();
    if (!store) return;
    const std::string current = item->relativePath();
    const std::string parent = fnd::text::stringByDeletingLastPathComponent(current);
    std::string path = MediaFile::parentPathInFolder(parent) + text;
    if (!item->isDirectory()) {
        const std::string extension = fnd::text::pathExtension(current);
        if (!extension.empty()) path += "." + extension;
    }
    if (path == current) return;
    if (!item->isDirectory() && fnd::text::pathExtension(path).empty() &&
        fnd::text::hasPrefix(fnd::text::lastPathComponent(current), "Picture Import"))
        path += ".jpg";
    if (store->hasFile(path)) {
        MessageAlert::showErrorMessage(fnd::localized("Name already exists"));
        return;
    }
    // A root folder is renamed in the store it belongs to now, whichever store it was in when
    // the edit began: a move between stores would start from a path that is no longer there.
    if (!item->setRelativePath(path)) {
        MessageAlert::showErrorMessage(fnd::localized("RenameFailedMessage"));
        return;
    }
    if (!item->parentRelativePath() || item->parentRelativePath()->empty()) {
        if (auto fileSystem = QNFileSystem::currentAccountFileSystem()) fileSystem->sortRootFolders();
        fnd::NotificationCenter::defaultCenter().post(
            SafeMediaViewController::kSideBarFoldersReloadNotification);
    }
}

void InLineEditViewController::removeThumbnailButton() {
    if (!thumbnailButton_) return;
    thumbnailButton_->removeFromSuperview();
    thumbnailButton_.reset();
}

void InLineEditViewController::reportClosed() {
    if (reportedClose_) return;
    reportedClose_ = true;
    auto keep = sharedSelf<InLineEditViewController>();
    if (auto d = delegate()) d->inLineEditViewControllerDidClose();
}

void InLineEditViewController::editThumbnail() {
    auto d = delegate();
    if (!d) return;
    ui::View::Ptr thumbnail;
    if (listCell_) thumbnail = listCell_->thumbnailView();
    if (!thumbnail && collectionCell_) thumbnail = collectionCell_->thumbnailView();
    d->inLineEditViewControllerEditThumbnail(thumbnail, file_);
}

bool InLineEditViewController::textFieldShouldReturn(ui::TextField& field) {
    (void)field;
    close();
    return false;
}

// ---- the keyboard ----

void InLineEditViewController::keyboardWillShow(const fnd::Notification& n) {
    if (wasClosed_) return;
    const KeyboardChange change = keyboardChange(n);
    if (breakView_) {
        const auto& bottom = breakView_->bottom();
        auto superview = bottom ? bottom->superview() : nullptr;
        auto container = breakView_->containerView();
        if (!superview || !container) return;
        const gfx::Rect keyboard = superview->convertRectFromView(change.frame, nullptr);
        if (bottom->frame().y() > keyboard.y()) {
            offsetForKeyboard_ = unsigned(bottom->frame().y() - keyboard.y());
            const double offset = offsetForKeyboard_;
            ui::View::animateWithDuration(change.duration, [container, offset] {
                gfx::Rect f = container->frame();
                f.origin.y -= offset;
                container->setFrame(f);
            });
        }
        return;
    }
    auto host = safeMediaViewController_.lock();
    if (!listCell_ || !host || !host->presentation().listViewController()) return;
    auto superview = listCell_->superview();
    if (!superview) return;
    const gfx::Rect keyboard = superview->convertRectFromView(change.frame, nullptr);
    const gfx::Rect row = listCell_->frame();
    if (keyboard.y() < row.y() + row.height()) {
        offsetForKeyboard_ = unsigned(std::trunc(row.y() + row.height() - keyboard.y()));
        if (auto table = host->presentation().listViewController()->tableView()) {
            const gfx::Point offset = table->contentOffset();
            table->setContentOffset({0, offset.y + offsetForKeyboard_}, true);
        }
    }
}

void InLineEditViewController::keyboardWillHide(const fnd::Notification& n) {
    if (!breakView_ || supressHideOnKeyboard_) return;
    auto host = safeMediaViewController_.lock();
    if (!DeviceType::isiPadUI() && host && std::dynamic_pointer_cast<RootFoldersViewController>(host) &&
        !host->selection().active())
        return;
    auto container = breakView_->containerView();
    if (!container || offsetForKeyboard_ == 0) return;
    const double offset = offsetForKeyboard_;
    offsetForKeyboard_ = 0;
    ui::View::animateWithDuration(keyboardChange(n).duration, [container, offset] {
        gfx::Rect f = container->frame();
        f.origin.y += offset;
        container->setFrame(f);
    });
}

void InLineEditViewController::keyboardDidHide(const fnd::Notification& n) {
    (void)n;
    if (supressHideOnKeyboard_ || !file_) return;
    auto keep = sharedSelf<InLineEditViewController>();
    close();
    if (!breakView_) reportClosed();
}

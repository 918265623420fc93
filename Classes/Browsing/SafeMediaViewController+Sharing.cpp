// Sharing on the vault folder screen: the share sheet lists the ways out of the vault (mail, the
// social services, Bluetooth, the saved-photos album, the pasteboard, a direct link, another
// application, the sync service's shared folders), and each way takes the chosen items. Mail and
// Copy stay within a memory budget of 5 % of the machine's physical memory.

#include "Classes/Browsing/SafeMediaViewController.h"

#include "Classes/Browsing/AlbumSender.h"
#include "Classes/Browsing/BluetoothClientViewControllerDelegate.h"
#include "Classes/Browsing/MailComposerViewController.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/LayeredNavigationController/ScreenOpener.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsGeneral.h"
#include "Classes/Model/Video.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/ViewEffects.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/HostStatistics.h"
#include "Platform/Services/ComposeViewController.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/DocumentInteractionController.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Pasteboard.h"
#include "Platform/UIKit/Window.h"

#include <limits>

// The answers of the Open In menu, the album export and the sync service's share screen go to the
// screen that asked; the screen is not of their delegate types itself.
class SafeMediaViewController::ShareDelegate : public ui::DocumentInteractionControllerDelegate,
                                               public AlbumSenderDelegate,
                                               public BluetoothClientViewControllerDelegate,
                                               public TBSyncMediaShareViewControllerDelegate {
public:
    explicit ShareDelegate(std::weak_ptr<SafeMediaViewController> screen) : screen_(std::move(screen)) {}

    void documentInteractionControllerWillBeginSendingToApplication(ui::DocumentInteractionController&,
                                                                    const std::string&) override {
        ActivityMessage::currentMessage()->displayActivity("Opening");
    }
    void documentInteractionControllerDidEndSendingToApplication(ui::DocumentInteractionController&,
                                                                 const std::string&) override {
        ActivityMessage::currentMessage()->displayCompleted("Opened");
    }
    void documentInteractionControllerDidDismissOpenInMenu(ui::DocumentInteractionController&) override {
        if (auto screen = screen_.lock()) screen->currentShareController_ = nullptr;
    }

    void bluetoothClientFinished() override {
        if (auto screen = screen_.lock()) screen->bluetoothClientFinished();
    }

    void albumSenderExportedMedia(AlbumSender&, const std::shared_ptr<MediaFile>&) override {}
    void albumSenderFinishedExport(AlbumSender& sender) override {
        if (sender.isViewLoaded()) sender.view()->removeFromSuperview();
        if (auto screen = screen_.lock()) screen->albumSender_ = nullptr;
    }

    void tbsyncShareDidCancel(TBSyncMediaShareViewController&) override {
        if (auto screen = screen_.lock()) screen->dismissViewControllerAnimated(true);
    }
    void tbsyncShareDidFinish(TBSyncMediaShareViewController&) override {
        if (auto screen = screen_.lock()) {
            screen->setEditing(false, true);
            // The items went where they were sent: their selection ends, as after a move.
            screen->endMultiSelection();
            screen->dismissViewControllerAnimated(true);
        }
    }
    void tbsyncShareShowViewController(const std::shared_ptr<ui::ViewController>& controller) override {
        if (auto screen = screen_.lock()) screen->presentViewController(controller, true);
    }
    void tbsyncShareHideViewController() override {
        if (auto screen = screen_.lock()) screen->dismissViewControllerAnimated(true);
    }

private:
    std::weak_ptr<SafeMediaViewController> screen_;
};

namespace {

gfx::Image::Ptr shareImage(const char* constant) {
    auto theme = HXThemeManager::defaultManager().currentTheme();
    return theme && theme->hasConstant(constant) ? theme->imageForConstant(constant) : nullptr;
}

bool preferDirectLinks() {
    auto general = QNSettings::sharedInstance().general();
    return general && general->preferDirectLinksWhenSharing();
}

std::optional<fnd::URL> externalURLOf(const std::shared_ptr<File>& file) {
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    return media ? media->externalURL() : std::nullopt;
}

} // namespace

// --- Budget --------------------------------------------------------------------------------------------------

std::uint64_t SafeMediaViewController::memoryBudget() {
    // 5 %, truncated to whole bytes.
    return fnd::HostStatistics::physicalMemory() / 20;
}

bool SafeMediaViewController::filesAreWithinMemoryConstraint(const FileList& files, bool picturesOnly) {
    std::uint64_t total = 0;
    for (const auto& file : files) {
        if (!file || (picturesOnly && !std::dynamic_pointer_cast<Picture>(file))) continue;
        const std::uint64_t size = file->fileSize();
        total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                          : total + size;
    }
    return total < memoryBudget();
}

SafeMediaViewController::FileList SafeMediaViewController::getActionItems(const std::any& argument) {
    if (const auto* list = std::any_cast<FileList>(&argument)) return *list;
    if (const auto* object = std::any_cast<std::shared_ptr<fnd::Object>>(&argument))
        if (auto entry = std::dynamic_pointer_cast<HXActionSheetItem>(*object))
            if (const auto* list = std::any_cast<FileList>(&entry->userInfo())) return *list;
    return selection().items();
}

// --- Ways in ---------------------------------------------------------------------------------------------------

void SafeMediaViewController::actionShareFromMultiSelect(const std::shared_ptr<fnd::Object>& sender) {
    shareSource_ = sender;
    for (const auto& item : selection().items()) {
        if (item && !item->isFullyDownloaded()) {
            MessageAlert::showErrorMessage("Not all items selected for sharing are downloaded yet");
            return;
        }
    }
    actionShare(selection().items(), sender);
}

void SafeMediaViewController::actionShareFromLongPress(const std::shared_ptr<HXActionSheetItem>& entry) {
    std::shared_ptr<File> item;
    if (auto sheetItem = entry) {
        const std::any& info = sheetItem->userInfo();
        if (const auto* file = std::any_cast<std::shared_ptr<File>>(&info)) item = *file;
        if (const auto* media = std::any_cast<std::shared_ptr<MediaFile>>(&info)) item = *media;
    }
    if (item && item->isFullyDownloaded())
        actionShare({item}, entry);
    else
        MessageAlert::showErrorMessage("Item has not downloaded yet");
}

void SafeMediaViewController::viewerWantsToShare(QNViewerViewController& viewer,
                                                 const std::shared_ptr<ui::BarButtonItem>& button) {
    auto item = viewer.currentFile();
    if (item && item->isFullyDownloaded())
        actionShare({item}, button);
    else
        MessageAlert::showErrorMessage("Item has not downloaded yet");
}

// --- The sheet -------------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<HXActionSheetItem>> SafeMediaViewController::shareSheetItems(const FileList& items) {
    auto weak = weakSelf<SafeMediaViewController>();
    auto call = [weak, items](void (SafeMediaViewController::*action)(const FileList&)) {
        return [weak, items, action] {
            if (auto self = weak.lock()) (self.get()->*action)(items);
        };
    };
    std::vector<std::shared_ptr<HXActionSheetItem>> entries;
    auto add = [&](const char* title, const char* image, std::function<void()> block) {
        entries.push_back(HXActionSheetItem::actionWithTitle(title, shareImage(image), std::move(block)));
    };
    add("Email", "ShareIconEmailImage", call(&SafeMediaViewController::emailItems));
    // The platform has both post composers, the tweet sheet and the social services' sheet.
    add("Tweet", "ShareIconTwitterImage", call(&SafeMediaViewController::tweetItems));
    add("Facebook", "ShareIconFacebookImage", call(&SafeMediaViewController::sendToFacebook));
    add("Bluetooth", "ShareIconBluetoothImage", call(&SafeMediaViewController::bluetoothItems));
    if (AlbumSender::isSupported())
        add("Send to Album", "ShareIconSendToAlbumImage", call(&SafeMediaViewController::sendBackToAlbum));
    // The budget is the shared items' own: from the menu or the viewer the selection is empty and
    // would let any photo through.
    if (filesAreWithinMemoryConstraint(items, true))
        add("Copy", "ShareIconCopy", call(&SafeMediaViewController::actionCopy));
    if (auto store = fileStore(); store && store->supportsExternalURLs())
        add("Copy Link", "ShareIconLink", call(&SafeMediaViewController::directLink));
    if (items.size() == 1) add("Open In", "ShareIconOpenIn", call(&SafeMediaViewController::openIn));
    if (allows().canShareMorwenth())
        entries.push_back(HXActionSheetItem::actionWithTitle(fnd::localized("Morwenth"),
                                                             shareImage("ShareIconMorwenthImage"),
                                                             call(&SafeMediaViewController::shareToMorwenth)));
    entries.push_back(HXActionSheetItem::actionWithCancel());
    return entries;
}

void SafeMediaViewController::actionShare(const FileList& items, const std::shared_ptr<fnd::Object>& sender) {
    Relaymark::sharedInstance().registerEvent("action-share");
    shareSource_ = sender;
    auto weak = weakSelf<SafeMediaViewController>();
    // Pushed into a picture's menu, the share sheet is all its popover shows: once the sheet goes
    // (Copy, a Bluetooth send, Cancel) the menu and its popover go too rather than stay open empty.
    std::weak_ptr<HXActionSheet> menu;
    if (actionSheets().popoverNavigationController()) menu = actionSheets().currentActionSheet();
    auto sheet = HXActionSheet::make(
        "Share",
        [weak, menu](int) {
            if (auto self = weak.lock()) self->shareSource_ = nullptr;
            if (auto host = menu.lock(); host && !host->isDismissed()) host->dismissAnimated(true);
        },
        shareSheetItems(items));
    sheet->setLayoutStyle(1);
    shareSheet_ = sheet;
    if (DeviceType::isiPadUI()) actionSheets().setCurrentActionSheet(sheet);

    if (auto navigation = actionSheets().popoverNavigationController()) {
        auto holder = std::make_shared<ui::ViewController>();
        holder->view()->setBackgroundColor(gfx::Color::clear());
        holder->view()->setFrame({0, 0, 424.0, 1.0});
        sheet->showInView(holder->view(), 1, false);
        holder->view()->setFrame({0, 0, sheet->frame().width(), sheet->frame().height()});
        holder->setContentSizeForViewInPopover(sheet->frame().size);
        navigation->pushViewController(holder, true);
    } else if (DeviceType::isiPadUI()) {
        ui::View::Ptr from;
        // A bar item points the popover at what its bar shows for it: its own view, or the
        // bar's button when it has none.
        if (auto item = std::dynamic_pointer_cast<ui::BarButtonItem>(sender))
            from = item->itemView() ? item->itemView() : item->customView();
        else if (auto view = std::dynamic_pointer_cast<ui::View>(sender))
            from = view;
        auto base = appBaseViewController();
        sheet->showFromView(from, base ? base->view() : nullptr, true);
    } else {
        sheet->showInView(nullptr);
    }
}

// --- Mail ------------------------------------------------------------------------------------------------------

void SafeMediaViewController::emailItems(const FileList& argument) {
    Relaymark::sharedInstance().registerEvent("action-email");
    dismissShareSheet();
    const FileList items = getActionItems(argument);
    const bool links = preferDirectLinks();
    FileList attached;
    for (const auto& item : items) {
        if (auto media = std::dynamic_pointer_cast<MediaFile>(item)) media->fixNoExtension();
        if (!(links && externalURLOf(item))) attached.push_back(item);
    }
    if (!filesAreWithinMemoryConstraint(attached, false)) {
        MessageAlert::showErrorMessage(fnd::localized("TooLargeToEmailErrorMessage"));
        return;
    }
    std::string body;
    std::vector<fnd::Dictionary> attachments;
    for (const auto& item : items) {
        if (links) {
            if (auto url = externalURLOf(item)) {
                body += url->absoluteString() + "\n\n";
                continue;
            }
        }
        std::optional<std::string> path;
        if (auto photo = std::dynamic_pointer_cast<Picture>(item))
            path = photo->fullOrigImageFileName();
        else if (auto video = std::dynamic_pointer_cast<Video>(item))
            path = video->fullVideoFileName();
        if (!path) continue;
        fnd::Dictionary attachment;
        attachment["path"] = fnd::Value(*path);
        attachment["filename"] = fnd::Value(item->filename().value_or(""));
        attachments.push_back(std::move(attachment));
    }
    auto composer = std::make_shared<MailComposerViewController>();
    composer->setAttachments(std::move(attachments));
    composer->setBody(body);
    mailComposer_ = composer;
    composer->showPicker(sharedSelf<SafeMediaViewController>(), [] {});
    selection().items().clear();
}

// --- Social services -------------------------------------------------------------------------------------------

void SafeMediaViewController::fillPost(svc::ComposeViewController& composer, const FileList& items) {
    const bool links = preferDirectLinks();
    for (const auto& item : items) {
        const bool photo = std::dynamic_pointer_cast<Picture>(item) != nullptr;
        if (photo && links) {
            if (auto url = externalURLOf(item)) {
                composer.addURL(*url);
                continue;
            }
        }
        // The first item that is not a linked photo ends the post with what it gives.
        if (photo) {
            if (auto media = std::dynamic_pointer_cast<MediaFile>(item))
                if (auto image = media->getImageImmediately()) composer.addImage(image);
        } else if (std::dynamic_pointer_cast<Video>(item)) {
            if (auto url = externalURLOf(item)) composer.addURL(*url);
        }
        break;
    }
}

void SafeMediaViewController::tweetItems(const FileList& argument) {
    Relaymark::sharedInstance().registerEvent("action-tweet");
    dismissShareSheet();
    auto composer = std::make_shared<svc::TweetComposeViewController>();
    fillPost(*composer, getActionItems(argument));
    presentViewController(composer, true);
}

void SafeMediaViewController::sendToFacebook(const FileList& argument) {
    Relaymark::sharedInstance().registerEvent("action-send-to-facebook");
    dismissShareSheet();
    auto composer = svc::ComposeViewController::composeViewControllerForServiceType(svc::ServiceTypeFacebook);
    if (!composer) return;
    composer->setInitialText("");
    fillPost(*composer, getActionItems(argument));
    presentViewController(composer, true);
}

// --- Bluetooth ---------------------------------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> SafeMediaViewController::bluetoothFileEntries(const FileList& items) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& item : items) {
        std::optional<std::string> path;
        if (auto photo = std::dynamic_pointer_cast<Picture>(item))
            path = photo->fullOrigImageFileName();
        else if (auto video = std::dynamic_pointer_cast<Video>(item))
            path = video->fullVideoFileName();
        // Only what has a file can be sent: a saved link has nothing to open.
        if (path && !path->empty()) entries.emplace_back(item->filename().value_or(""), *path);
    }
    return entries;
}

void SafeMediaViewController::bluetoothItems(const FileList& argument) {
    Relaymark::sharedInstance().registerEvent("action-bluetooth");
    dismissShareSheet();
    const auto entries = bluetoothFileEntries(getActionItems(argument));
    if (entries.empty()) {
        MessageAlert::showInfoMessage(fnd::localized("NothingToSendMessage"));
        return;
    }
    // One radio, one role: the receiver stays off while this device sends.
    if (auto app = AppFrame::shared()) app->stopBluetooth();
    // The sending screen belongs to the import screens; the screen opener makes it.
    auto opener = ScreenOpener::shared();
    auto sender = opener ? opener->bluetoothSender(entries, shareDelegate()) : nullptr;
    if (!sender) {
        if (auto app = AppFrame::shared()) app->startBluetooth();
        return;
    }
    if (DeviceType::isiPadUI()) sender->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    setBluetoothController(sender);
    presentViewController(sender, true);
}

void SafeMediaViewController::bluetoothClientFinished() {
    // The sender says it is done once.
    if (auto sender = bluetoothController()) {
        // Done because it is already going away (cancelled on leaving): nothing more to close.
        if (sender->presentingViewController() && !sender->isBeingDismissed()) sender->dismissViewControllerAnimated(true);
    }
    setBluetoothController(nullptr);
    if (auto app = AppFrame::shared()) app->startBluetooth();
}

// --- Album -------------------------------------------------------------------------------------------------------

void SafeMediaViewController::sendBackToAlbum(const FileList& argument) {
    Relaymark::sharedInstance().registerEvent("action-send-to-album");
    dismissShareSheet();
    const FileList items = getActionItems(argument);
    const std::string message =
        fnd::format("Do you wish to export %i items back to the devices camera roll ?", static_cast<int>(items.size())) +
        "\n\nExporting to the camera roll will allow anyone using the device to view the items.";
    auto weak = weakSelf<SafeMediaViewController>();
    MessageAlert::showMessage(message, "Export Items", fnd::localized("YES"), fnd::localized("NO"),
                              [weak, items](bool cancelled) {
                                  if (auto self = weak.lock(); self && !cancelled) self->doSendToAlbum(items);
                              });
}

void SafeMediaViewController::doSendToAlbum(const FileList& items) {
    auto sender = std::make_shared<AlbumSender>();
    sender->setDelegate(shareDelegate());
    albumSender_ = sender;
    ui::View::Ptr host;
    if (DeviceType::isiPadUI()) {
        if (auto app = AppFrame::shared())
            if (auto controller = app->currentApplicationController()) host = controller->view();
    } else if (!ui::Application::sharedApplication().windows().empty()) {
        host = ui::Application::sharedApplication().windows().front();
    }
    if (host) {
        sender->view()->setFrame(host->bounds());
        host->addSubview(sender->view());
    }
    sender->viewWillAppear(true);
    ViewEffects::fadeInView(sender->view(), 0.25);
    std::vector<std::shared_ptr<MediaFile>> media;
    for (const auto& item : items)
        if (auto m = std::dynamic_pointer_cast<MediaFile>(item)) media.push_back(m);
    sender->sendMediaToAlbum(media);
}

// --- Link, Open In, sync service ---------------------------------------------------------------------------------

void SafeMediaViewController::directLink(const FileList& argument) {
    dismissShareSheet();
    const FileList items = getActionItems(argument);
    const auto url = items.empty() ? std::nullopt : externalURLOf(items.front());
    // Without an address nothing is placed, and the user's pasteboard is left as it was.
    if (!url) {
        MessageAlert::showErrorMessage(fnd::localized("NoDirectLinkMessage"));
        return;
    }
    auto& pasteboard = ui::Pasteboard::generalPasteboard();
    for (const auto& type : ui::PasteboardTypeListString()) pasteboard.setData(std::nullopt, type);
    fnd::Dictionary item;
    item[ui::PasteboardTypeURL] = fnd::Value(url->absoluteString());
    pasteboard.addItems({std::move(item)});
    MessageAlert::showInfoMessage("A direct link to the media has been copied to the iOS clipboard");
}

void SafeMediaViewController::openIn(const FileList& items) {
    Relaymark::sharedInstance().registerEvent("action-open-in");
    dismissShareSheet();
    auto media = items.empty() ? nullptr : std::dynamic_pointer_cast<MediaFile>(items.front());
    if (!media) return;
    media->fixNoExtension();
    auto controller =
        ui::DocumentInteractionController::interactionControllerWithURL(fnd::URL::fileURLWithPath(media->unSafeFullLocalPath()));
    currentShareController_ = controller;
    controller->setDelegate(shareDelegate());
    bool presented = false;
    if (auto view = std::dynamic_pointer_cast<ui::View>(shareSource_)) {
        auto base = appBaseViewController();
        const gfx::Rect rect = view->superview() && base ? view->superview()->convertRectToView(view->frame(), base->view().get())
                                                         : view->frame();
        presented = controller->presentOpenInMenuFromRect(rect, base ? base->view() : nullptr, true);
    } else if (auto item = std::dynamic_pointer_cast<ui::BarButtonItem>(shareSource_)) {
        presented = controller->presentOpenInMenuFromBarButtonItem(item, true);
    } else if (auto control = DeviceType::isiPadUI() && actionSheets().currentActionSheet() ? actionSheets().currentActionSheet()->lastSelectedControl()
                                                                             : nullptr) {
        presented = controller->presentOpenInMenuFromRect(control->frame(), control->superview(), true);
    } else {
        presented = controller->presentOpenInMenuFromBarButtonItem(toolbar().viewStyleButton(), true);
    }
    if (!presented) {
        currentShareController_ = nullptr;
        MessageAlert::showErrorMessage("There are no applications that can open this");
    }
}

void SafeMediaViewController::shareToMorwenth(const FileList& items) {
    dismissShareSheet();
    auto opener = ScreenOpener::shared();
    if (!opener) return;
    auto controller = opener->syncShare(items, shareDelegate());
    if (!controller) return;
    auto navigation = std::make_shared<HXNavigationController>();
    navigation->setViewControllers({controller});
    if (DeviceType::isiPadUI()) {
        if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    }
    presentViewController(navigation, true);
}

// --- Helpers -----------------------------------------------------------------------------------------------------

void SafeMediaViewController::dismissShareSheet() {
    if (auto sheet = shareSheet_.lock(); sheet && !sheet->isDismissed()) sheet->dismissAnimated(true);
}

const std::shared_ptr<SafeMediaViewController::ShareDelegate>& SafeMediaViewController::shareDelegate() {
    if (!shareDelegate_) shareDelegate_ = std::make_shared<ShareDelegate>(weakSelf<SafeMediaViewController>());
    return shareDelegate_;
}

#include "Classes/Import/Browser/QNBrowserViewController.h"

#include "Classes/Import/Browser/QNHTMLVideoExtractor.h"
#include "Classes/Browsing/MailComposerViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/FileManagement/FileStoreQuotaProtocol.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaFile.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlaylist.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Services/ComposeViewController.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Pasteboard.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>

FND_DEFINE_CLASS(QNBrowserViewController, "QNBrowserViewController", BrowserViewController, c) {}

namespace {

constexpr std::size_t kMaximumNameBytes = 255;

bool browserContains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The text cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string cutUTF8(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

gfx::Image::Ptr browserThemeImage(const char* constant) {
    auto theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageForConstant(constant) : nullptr;
}

} // namespace

QNBrowserViewController::~QNBrowserViewController() = default;

std::string QNBrowserViewController::downloadFileName(const std::string& f, bool isVideo) {
    const std::string fallback = isVideo ? "Video" : "Photo";
    std::string name = fnd::text::lastPathComponent(f);
    if (auto query = name.find('?'); query != std::string::npos) name = name.substr(0, query);
    // Page content names the file: no control characters, no hidden names, never empty.
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    name.erase(0, std::min(name.find_first_not_of('.'), name.size()));
    if (name.empty()) name = fallback;
    const std::string extension = fnd::text::pathExtension(name);
    if (extension.empty() || (isVideo && !browserContains(Video::fileExtensions(), extension)))
        name = fnd::text::stringByDeletingPathExtension(name) + "." + (isVideo ? "mp4" : "png");
    for (std::size_t at = name.find("%20"); at != std::string::npos; at = name.find("%20", at + 1))
        name.replace(at, 3, " ");
    std::string stem = fnd::text::stringByDeletingPathExtension(name);
    const std::string ext = cutUTF8(fnd::text::pathExtension(name), 32);
    if (fnd::text::trimWhitespace(stem).empty()) stem = fallback;
    const std::size_t room = kMaximumNameBytes - ext.size() - 1;
    return cutUTF8(stem, room) + "." + ext;
}

std::shared_ptr<BrowserDB> QNBrowserViewController::browserDB() {
    if (browserDB_) return browserDB_;
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto store = fileSystem ? fileSystem->libraryFileStore() : nullptr;
    if (!store) return BrowserViewController::browserDB();
    auto resource = fnd::Bundle::mainBundle()->pathForResource("browser", "db");
    if (resource && !store->hasFile("browser.db"))
        fnd::FileManager::copyItemForOwner(*resource, store->fullPathForFile("browser.db"));
    browserDB_ = BrowserDB::makeWithPath(store->fullPathForFile("browser.db"));
    return browserDB_;
}

void QNBrowserViewController::loadView() {
    BrowserViewController::loadView();
    setWantsFullScreenLayout(true);
    if (headerView()->titleLabel()) headerView()->titleLabel()->setHidden(true);
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->navigationBar()->setClipsToBounds(true);
}

void QNBrowserViewController::viewDidLoad() {
    BrowserViewController::viewDidLoad();
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, view()->bounds().size.width, 100));
    label->setFont(gfx::Font::boldSystemFont(DeviceType::isiPadUI() ? 15 : 12));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(2);
    navigationItem()->setTitleView(label);
    // The page's videos play here while this browser shows (one browser shows at a time).
    std::weak_ptr<QNBrowserViewController> weak = weakSelf<QNBrowserViewController>();
    ui::WebView::setVideoPlayer([weak](ui::WebView&, const std::string& address) {
        if (auto self = weak.lock()) self->playMovie(address);
    });
}

void QNBrowserViewController::playMovie(const std::string& address) {
    const auto url = fnd::URL::parse(address);
    if (!url || movieWindow_) return;
    auto item = HXMediaFile::mediaWithURL(url, 0, nullptr, HXMediaSourceTypeFFMpeg);
    auto player = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{item}));
    // In a window of its own over the browser, as the platform's movie player covers the screen:
    // the browser stays on screen beneath (a screen presented over it would make it let its page
    // go), until the user stops the movie or it has played.
    const void* key = player.get();
    std::weak_ptr<QNBrowserViewController> weak = weakSelf<QNBrowserViewController>();
    auto ended = [weak, key](const fnd::Notification&) {
        fnd::NotificationCenter::defaultCenter().removeObserver(key);
        if (auto self = weak.lock()) self->endMovie();
    };
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {HXMediaPlayerUserStoppedNotification, HXMediaPlayerPlaylistFinishedNotification})
        center.addObserver(key, name, key, ended);
    windowUnderMovie_ = ui::Application::sharedApplication().keyWindow();
    movieWindow_ = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    movieWindow_->setWindowLevel(ui::WindowLevelNormal + 1);
    movieWindow_->setRootViewController(player);
    movieWindow_->makeKeyAndVisible();
    player->play();
    center.post(ui::kWebViewMovieDidEnterFullscreenNotification, nullptr,
                fnd::Dictionary{{ui::kWebViewMoviePathKey, fnd::Value(address)}});
}

void QNBrowserViewController::endMovie() {
    auto window = std::move(movieWindow_);
    movieWindow_.reset();
    if (!window) return;
    fnd::NotificationCenter::defaultCenter().post(ui::kWebViewMovieWillExitFullscreenNotification, nullptr);
    auto player = std::dynamic_pointer_cast<HXMediaPlayerViewController>(window->rootViewController());
    window->setHidden(true);
    if (auto under = windowUnderMovie_.lock()) under->makeKeyWindow();
    if (player) player->close();
}

// --- Share menu --------------------------------------------------------------------------------------

std::vector<HXActionSheetItem::Ptr> QNBrowserViewController::shareItems() {
    std::weak_ptr<QNBrowserViewController> weak = weakSelf<QNBrowserViewController>();
    auto call = [weak](void (QNBrowserViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) (self.get()->*action)();
        };
    };
    std::vector<HXActionSheetItem::Ptr> items;
    items.push_back(HXActionSheetItem::actionWithCancel());
    items.push_back(HXActionSheetItem::actionWithTitle("Browser", browserThemeImage("ShareIconSafariImage"), [weak] {
        if (auto self = weak.lock()) self->shareShowInBrowser(self->page() ? self->page()->url() : std::nullopt);
    }));
    items.push_back(HXActionSheetItem::actionWithTitle("Mail", browserThemeImage("ShareIconEmailImage"),
                                                       call(&QNBrowserViewController::shareMail)));
    // The platform has both post composers, the tweet sheet and the social services' sheet.
    items.push_back(HXActionSheetItem::actionWithTitle("Twitter", browserThemeImage("ShareIconTwitterImage"),
                                                       call(&QNBrowserViewController::shareTwitter)));
    items.push_back(HXActionSheetItem::actionWithTitle("Facebook", browserThemeImage("ShareIconFacebookImage"),
                                                       call(&QNBrowserViewController::shareFacebook)));
    items.push_back(HXActionSheetItem::actionWithTitle("Copy", browserThemeImage("ShareIconCopy"),
                                                       call(&QNBrowserViewController::shareCopy)));
    return items;
}

void QNBrowserViewController::shareMail() {
    auto composer = std::make_shared<MailComposerViewController>();
    composer->setBody(page() ? page()->absoluteString() : std::string());
    composer->showPicker(sharedSelf<QNBrowserViewController>(), [] {});
}

void QNBrowserViewController::shareTwitter() {
    sharePage(std::make_shared<svc::TweetComposeViewController>());
}

void QNBrowserViewController::shareFacebook() {
    sharePage(svc::ComposeViewController::composeViewControllerForServiceType(svc::ServiceTypeFacebook));
}

void QNBrowserViewController::sharePage(const std::shared_ptr<svc::ComposeViewController>& composer) {
    if (!composer) return;
    composer->setInitialText("");
    if (page() && page()->url()) composer->addURL(*page()->url());
    presentViewController(composer, true);
}

void QNBrowserViewController::shareCopy() {
    if (page() && page()->url()) ui::Pasteboard::generalPasteboard().setURLs({*page()->url()});
}

bool QNBrowserViewController::canPerformAction(const std::string&) const {
    return false;
}

ui::Size QNBrowserViewController::contentSizeForViewInPopover() const {
    const auto orientation = ui::Application::sharedApplication().statusBarOrientation();
    const bool landscape = orientation == ui::InterfaceOrientation::LandscapeLeft ||
                           orientation == ui::InterfaceOrientation::LandscapeRight;
    return landscape ? ui::Size{960, 630} : ui::Size{700, 890};
}

// --- Context menu and downloads -------------------------------------------------------------------------

void QNBrowserViewController::showMenu(const std::shared_ptr<HXActionSheet>& sheet, std::optional<ui::Point> touch) {
    currentActionSheet_ = sheet;
    if (DeviceType::isiPadUI() && touch)
        sheet->showFromRect(ui::Rect(touch->x, touch->y, 1, 1), webView(), true);
    else
        sheet->showInView(hostingView());
}

void QNBrowserViewController::showContextMenuForTags(const std::map<std::string, std::string>& tags, ui::Point point) {
    std::weak_ptr<QNBrowserViewController> weak = weakSelf<QNBrowserViewController>();
    std::vector<HXActionSheetItem::Ptr> items;
    std::string address;
    bool image = false, video = false;
    if (auto link = tags.find("link"); link != tags.end()) {
        address = link->second;
        const std::string target = link->second;
        items.push_back(HXActionSheetItem::actionWithTitle("Open Link", [weak, target] {
            if (auto self = weak.lock()) self->actionOpenLink(target);
        }));
    }
    if (auto img = tags.find("img"); img != tags.end()) {
        address = img->second;
        image = true;
    }
    if (auto vid = tags.find("video"); vid != tags.end()) {
        address = vid->second;
        video = true;
    }
    const std::string barText = headerView()->addressBar()->url();
    if (address.empty()) address = barText;
    if (fnd::text::pathExtension(barText) == "mp4") address = barText;
    if (!StringCategories::isValidURL(address)) return;
    const std::string title = processTitle(fnd::text::lastPathComponent(address));
    const std::string ext = fnd::text::lowercaseString(fnd::text::pathExtension(address));
    if (browserContains(Video::fileExtensions(), ext) || video)
        items.push_back(HXActionSheetItem::actionWithTitle("Download Video", [weak, address, title] {
            if (auto self = weak.lock()) self->queueDownload(address, title, true);
        }));
    if (browserContains(Picture::fileExtensions(), ext) || image)
        items.push_back(HXActionSheetItem::actionWithTitle("Download Image", [weak, address, title] {
            if (auto self = weak.lock()) self->queueDownload(address, title, false);
        }));
    items.push_back(HXActionSheetItem::actionWithTitle("Open in Browser", [weak, address] {
        if (auto self = weak.lock()) self->actionOpenInBrowser(address);
    }));
    // The bottom panel's way out (a popover drops it: a tap beside it closes it).
    items.push_back(HXActionSheetItem::actionWithCancel());
    auto sheet = HXActionSheet::make(title, weakSelf<QNBrowserViewController>().lock(), items);
    showMenu(sheet, point);
}

std::string QNBrowserViewController::processTitle(const std::string& fallback) {
    auto web = webView();
    const std::string title = web ? web->stringByEvaluatingJavaScriptFromString(kVideoTitleScript) : std::string();
    return title.empty() ? fallback : title;
}

void QNBrowserViewController::queueDownload(const std::string& address, const std::string& filename, bool isVideo) {
    if (folder_)
        if (auto store = folder_->fileStore())
            if (auto quota = store->quota(); quota && quota->isExceeded()) {
                quota->triggerQuotaExceeded();
                return;
            }
    const std::string name = downloadFileName(filename, isVideo);
    if (!folder_) {
        // The opening screen always gives a folder; without one nothing can be filed.
        MessageAlert::showErrorMessage("This download has no folder to go to.");
        return;
    }
    auto job = std::make_shared<QNConvertFile>();
    job->setDestinationFolder(folder_);
    job->setAbsolutePath(address);
    job->setName(name);
    job->setFilename(name);
    job->setType(1);
    job->setDate(fnd::Date::now());
    job->setPopulated(false);
    job->setDownloadURL(address);
    job->setLocalPath(name);
    job->setTotalDownloadBytes(1);
    job->setStatus(ConvertFile::StatusDownloading);
    auto download = std::make_shared<Download>();
    download->setURL(address);
    download->setDescription(address);
    download->setTargetFilePath(ApplicationCategories::cacheDirectory() + "/" + name);
    download->setObject(job);
    if (!isVideo) {
        // A picture is said to be downloaded once it is: the queue may hold it (another download
        // first, no network) and a failed one is reported by the vault's download handling.
        auto& center = fnd::NotificationCenter::defaultCenter();
        auto token = std::make_shared<fnd::ObserverToken>(0);
        *token = center.addObserver(token.get(), kDownloadManagerFinishedNotification, download.get(),
                                    [token, raw = download.get()](const fnd::Notification&) {
                                        if (raw->status() == Download::Completed)
                                            if (auto message = ActivityMessage::currentMessage())
                                                message->displayInfo("Photo downloaded", 9);
                                        fnd::NotificationCenter::defaultCenter().removeObserver(*token);
                                    });
    }
    DownloadManager::sharedInstance().queueDownload(download);
    if (isVideo)
        if (auto message = ActivityMessage::currentMessage()) message->displayInfo("Video downloading", 9);
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kRefreshViewsNotification);
}

void QNBrowserViewController::queueVideoDownload(const std::string& address) {
    queueDownload(address, processTitle(address), true);
}

void QNBrowserViewController::actionOpenLink(const std::string& address) {
    loadURL(fnd::URL::parse(address), true);
}

void QNBrowserViewController::actionOpenInBrowser(const std::string& address) {
    shareShowInBrowser(fnd::URL::parse(address));
}

void QNBrowserViewController::actionDownload(const std::string& address) {
    queueDownload(address, address, false);
}

void QNBrowserViewController::moviePlayerLongPress(ui::GestureRecognizer& gesture) {
    if (gesture.state() != ui::GestureRecognizer::State::Began) return;
    std::weak_ptr<QNBrowserViewController> weak = weakSelf<QNBrowserViewController>();
    MessageAlert::showMessage("Download Video ?", "Download", "Download", "Cancel", [weak](bool cancelled) {
        if (auto self = weak.lock(); self && !cancelled) self->queueVideoDownload(self->currentMoviePath());
    });
}

// --- Page video links ----------------------------------------------------------------------------------

std::string QNBrowserViewController::extractVideoElementURL() {
    auto web = webView();
    return web ? web->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('video')[0].src")
               : std::string();
}

void QNBrowserViewController::saveURL(const fnd::URL& url) {
    if (!folder_) return;
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    const std::string label = headerView()->titleLabel() ? headerView()->titleLabel()->text() : std::string();
    VideoURL::create(url.absoluteString(), label.empty() ? "Browser Import" : label, folder_, folder_->fileStore(),
                     fileSystem ? fileSystem->cacheFileStore() : folder_->cacheStore());
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kRefreshViewsNotification, this);
}

void QNBrowserViewController::actionDownloadURL() {
    auto message = ActivityMessage::currentMessage();
    if (message) message->displayActivity("Downloading");
    const std::string element = extractVideoElementURL();
    if (!element.empty()) {
        if (auto url = fnd::URL::parse(element)) saveURL(*url);
        if (message) message->displayCompleted("Saved Video Element");
        return;
    }
    if (!page() || !page()->url()) {
        if (message) message->displayCompleted("No Video Found");
        return;
    }
    extractor_ = std::make_shared<QNHTMLVideoExtractor>();
    std::weak_ptr<QNBrowserViewController> weak = weakSelf<QNBrowserViewController>();
    extractor_->extractFromURL(*page()->url(), [weak](std::optional<fnd::URL> found) {
        auto self = weak.lock();
        if (!self) return;
        auto done = ActivityMessage::currentMessage();
        if (found) {
            self->saveURL(*found);
            if (done) done->displayCompleted("Saved");
        } else if (done) {
            done->displayCompleted("No Video Found");
        }
        self->extractor_.reset();
    });
}

// --- Navigation ------------------------------------------------------------------------------------------

bool QNBrowserViewController::webViewShouldStartLoadWithRequest(ui::WebView& webView, const fnd::URLRequest& request,
                                                                ui::WebViewNavigationType type) {
    auto sheet = currentActionSheet();
    if (sheet && !sheet->isDismissed() && !watchVideoLoadRequest_) return false;
    if (watchVideoLoadRequest_) {
        watchVideoLoadRequest_ = false;
        return basePolicy(webView, request, type);
    }
    if (!DeviceType::isiPadUI() && request.url()) {
        const std::string text = request.url()->absoluteString();
        std::string ext = fnd::text::lowercaseString(fnd::text::pathExtension(text));
        if (auto query = text.find('?'); query != std::string::npos)
            ext = fnd::text::lowercaseString(fnd::text::pathExtension(text.substr(0, query)));
        if (browserContains(Video::fileExtensions(), ext)) {
            std::weak_ptr<QNBrowserViewController> weak = weakSelf<QNBrowserViewController>();
            const fnd::URL url = *request.url();
            std::vector<HXActionSheetItem::Ptr> items{
                HXActionSheetItem::actionWithTitle("Download",
                                                   [weak, text] {
                                                       if (auto self = weak.lock())
                                                           self->queueDownload(text, self->processTitle(text), true);
                                                   }),
                HXActionSheetItem::actionWithTitle("Watch", [weak, url] {
                    if (auto self = weak.lock()) {
                        self->watchVideoLoadRequest_ = true;
                        self->loadURL(url, false);
                    }
                }),
                HXActionSheetItem::actionWithCancel()};
            showMenu(HXActionSheet::make(url.lastPathComponent(), weakSelf<QNBrowserViewController>().lock(), items),
                     std::nullopt);
            return false;
        }
    }
    return basePolicy(webView, request, type);
}

void QNBrowserViewController::hxActionSheetDidDismissWithButtonIndex(HXActionSheet&, int) {
    currentActionSheet_.reset();
}

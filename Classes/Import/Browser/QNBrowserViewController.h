#pragma once
// The browser the user meets: bound to one vault folder, into which it downloads the pictures
// and videos of the web. It keeps its history database in the current account, shows the page
// title in the navigation bar, offers a share menu (open in the system's browser, mail, posts,
// copy), fills the long-press menu with downloads, offers Download and Watch for video links on
// the iPhone and a download for a movie shown full screen, and turns every download into a job
// of the download queue that files the result into the folder. Any menu it shows keeps the page
// from loading until the menu is gone.
//
// Main thread only; the downloads themselves run in the download queue.

#include "Classes/Import/Browser/BrowserViewController.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetDelegate.h"

#include <memory>
#include <string>

class Folder;
class HXActionSheet;
class QNHTMLVideoExtractor;
namespace ui {
class Window;
}
namespace svc {
class ComposeViewController;
}

class QNBrowserViewController : public BrowserViewController, public HXActionSheetDelegate {
    FND_OBJECT()
public:
    // The page script's function answering the title of the video the page shows.
    static constexpr const char* kVideoTitleScript = "MyAppGetVideoTitle()";

    QNBrowserViewController() = default;
    ~QNBrowserViewController() override;

    // The file name a download gets: the last path component of `name`, cut at "?", with "mp4"
    // (video) or "png" (picture) when it has no extension or, for a video, one that is not a video
    // extension (letter case counts), "%20" as blanks. A name left without a usable stem is
    // "Video" or "Photo"; leading dots and control characters go; at most 255 bytes.
    static std::string downloadFileName(const std::string& name, bool isVideo);

    const std::shared_ptr<Folder>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<Folder> folder) { folder_ = std::move(folder); }
    bool watchVideoLoadRequest() const { return watchVideoLoadRequest_; }
    std::shared_ptr<HXActionSheet> currentActionSheet() const { return currentActionSheet_.lock(); }

    std::shared_ptr<BrowserDB> browserDB() override;
    std::vector<HXActionSheetItem::Ptr> shareItems() override;
    void shareMail();
    void shareTwitter();
    void shareFacebook();
    void shareCopy();
    void showContextMenuForTags(const std::map<std::string, std::string>& tags, ui::Point point) override;
    std::string processTitle(const std::string& fallback);
    void queueDownload(const std::string& address, const std::string& filename, bool isVideo);
    void queueVideoDownload(const std::string& address);
    void actionOpenLink(const std::string& address);
    void actionOpenInBrowser(const std::string& address);
    void actionDownload(const std::string& address);
    void moviePlayerLongPress(ui::GestureRecognizer& gesture) override;
    bool canPerformAction(const std::string& action) const;
    ui::Size contentSizeForViewInPopover() const override;

    // Saving the page's video as a link.
    void actionDownloadURL();
    std::string extractVideoElementURL();
    void saveURL(const fnd::URL& url);

    // A video of the page (tapped, or opened as the page itself) plays full screen in the vault's
    // player over the browser, as the platform's movie player would show it; the long press on it
    // offers its download while it plays.
    void playMovie(const std::string& address);
    // The window the playing movie covers the screen with; none when no movie plays.
    const std::shared_ptr<ui::Window>& movieWindow() const { return movieWindow_; }

    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const fnd::URLRequest& request,
                                           ui::WebViewNavigationType type) override;
    void hxActionSheetDidDismissWithButtonIndex(HXActionSheet& sheet, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showMenu(const std::shared_ptr<HXActionSheet>& sheet, std::optional<ui::Point> touch);
    // Presents the composer with an empty text and the shown page's address; nothing without one.
    void sharePage(const std::shared_ptr<svc::ComposeViewController>& composer);

    void endMovie();

    std::shared_ptr<Folder> folder_;
    std::shared_ptr<ui::Window> movieWindow_;
    std::weak_ptr<ui::Window> windowUnderMovie_;
    bool watchVideoLoadRequest_ = false;
    std::weak_ptr<HXActionSheet> currentActionSheet_;
    std::shared_ptr<QNHTMLVideoExtractor> extractor_;
};

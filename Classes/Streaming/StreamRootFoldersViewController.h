#pragma once
// The entry screen of streaming inside an account: the server's shared folders, the account's
// recently streamed videos in a collapsible strip above them, the conversion list as the first
// entry on the iPhone (the iPad's side bar lists it itself), and, while the server waits for the
// user to confirm its PIN, the PIN screen over everything.
//
// The PIN screen follows the engine's status while the screen lives (5 shows it, 7 removes it,
// anything else leaves it as it is) and, as the screen appears, the application's own record of
// whether the server asks for the PIN (the frame hands it over with setNeedsAuthSource).
//
// Main thread only, except the folder listing (the folder screen's loading queue).

#include "Classes/Browsing/HistoryHeaderViewControllerDelegate.h"
#include "Classes/Streaming/StreamViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class AuthViewController;
class HistoryHeaderViewController;

class StreamRootFoldersViewController : public StreamViewController, public HistoryHeaderViewControllerDelegate {
    FND_OBJECT()
public:
    StreamRootFoldersViewController();
    explicit StreamRootFoldersViewController(std::shared_ptr<File> folder);
    ~StreamRootFoldersViewController() override;

    // Where the screen learns, as it appears, whether the server still asks for its PIN (the
    // application delegate's pellomarNeedsAuth). Without one, the engine's status 5 says so.
    static void setNeedsAuthSource(std::function<bool()> source);
    static bool needsAuth();

    // The conversion entry first on the iPhone (unless the custom order places it).
    void applyStreamingFolders();
    void showAuthControllerWithPin(const std::optional<std::string>& pin);
    void hideAuthController();
    virtual void setupHistoryHeaderViewController();

    const std::shared_ptr<AuthViewController>& authController() const { return authController_; }
    const ui::View::Ptr& authMaskView() const { return authMaskView_; }
    const std::shared_ptr<HistoryHeaderViewController>& historyHeaderViewController() const {
        return historyHeaderViewController_;
    }

    // --- Answers to the folder screen -----------------------------------------------------------

    void loadData() override;
    void sortData() override;
    void showFolder(const std::shared_ptr<File>& folder) override;
    using StreamViewController::setIsLoading;
    void setIsLoading(bool loading, const std::optional<std::string>& message) override;
    void photoModalDidShow(QNPhotoModalViewController& modal) override;
    // Videos played from the root list are not recorded.
    void addMediaToHistory(const std::shared_ptr<File>&) override {}
    void createiPhoneToolbar() override;
    void history(HistoryHeaderViewController& strip, const std::shared_ptr<File>& file) override;
    void historyDidClear(HistoryHeaderViewController& strip) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

protected:
    void interfaceEngineUpdatedStatus(const fnd::Notification& n) override;
    // The root lists whichever server is current.
    bool showsServerFolder() const override { return false; }

private:
    void configureRootList();
    // A video joined the streaming history: the strip re-reads it, at once when it is in sight.
    void historyChanged();
    void placeAuthView();

    std::shared_ptr<AuthViewController> authController_;
    ui::View::Ptr authMaskView_;
    std::shared_ptr<HistoryHeaderViewController> historyHeaderViewController_;
};

#pragma once
// The members of a shared folder and its open invitations ("Subscribers"), with "Add People..."
// to invite more from the address book. A member opens the member screen, where the owner changes
// the member's rights or removes the member. Changes are the engine's: it records each in its
// transaction log and sends it. The screen follows the engine's share lists while it is shown.
//
// The list is fetched from the service when the screen loads, unless the engine already has a
// refresh due after its next push: a list fetched before that push would undo the changes made
// here that it still carries.
//
// Main thread only.

#include "Classes/Sync/TBSyncShareUserViewController.h"
#include "Classes/TBSync/TBSyncShare.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"
#include "Platform/Services/PeoplePicker.h"

#include <memory>
#include <vector>

class Folder;
class TBSyncManager;
namespace ui {
class NavigationController;
}

class TBSyncShareViewControllerDelegate {
public:
    virtual ~TBSyncShareViewControllerDelegate() = default;
    virtual void tbSyncShareControllerDone() = 0;
};

class TBSyncShareViewController : public QNSettingsBaseViewController,
                                  public TBSyncShareUserViewControllerDelegate,
                                  public svc::PeoplePickerDelegate {
    FND_OBJECT()
public:
    TBSyncShareViewController();
    ~TBSyncShareViewController() override;

    const std::shared_ptr<Folder>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<Folder> folder) { folder_ = std::move(folder); }
    const std::shared_ptr<TBSyncManager>& manager() const { return manager_; }
    void setManager(std::shared_ptr<TBSyncManager> manager) { manager_ = std::move(manager); }
    // The folder's members as last read from the engine. The member screen edits these very
    // objects, so its choices show here at once.
    const std::vector<std::shared_ptr<TBSyncShare>>& shares() const { return shares_; }
    void setShares(std::vector<std::shared_ptr<TBSyncShare>> shares) { shares_ = std::move(shares); }
    std::shared_ptr<TBSyncShareViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncShareViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ui::NavigationController> layeredNavigationController() const {
        return layeredNavigationController_.lock();
    }
    void setLayeredNavigationController(std::weak_ptr<ui::NavigationController> n) {
        layeredNavigationController_ = std::move(n);
    }

    // Describes a member's row: "Invited", "Admin", "Contributor", "View Only", "Shared", "Unknown".
    static std::string descriptionForShare(const TBSyncShare& share);

    void viewDidLoad() override;
    void reload();
    void sharesUpdated() { reload(); }
    void loadSections() override;
    SettingsGUISection::Ptr subscriberSection();
    void actionDone();
    void actionSelectedUser(SettingsGUIItem* row);
    void actionAddPeople();
    // Every member address of the user's shared folders, each once, as suggestions.
    std::vector<svc::PeoplePicker::Entry> defaultSearchResults() const;
    // The picker being shown, while it is.
    std::shared_ptr<svc::PeoplePicker> peoplePicker() const { return peoplePicker_.lock(); }

    void shareUserDidUpdate(const std::shared_ptr<TBSyncShare>& share) override;
    void peoplePickerDidFinish(svc::PeoplePicker& picker, const std::vector<std::string>& titles) override;

private:
    std::shared_ptr<Folder> folder_;
    std::shared_ptr<TBSyncManager> manager_;
    std::vector<std::shared_ptr<TBSyncShare>> shares_;
    std::weak_ptr<TBSyncShareViewControllerDelegate> delegate_;
    std::weak_ptr<ui::NavigationController> layeredNavigationController_;
    std::weak_ptr<svc::PeoplePicker> peoplePicker_;
};

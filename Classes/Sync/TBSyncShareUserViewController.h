#pragma once
// One member of a shared folder: the member's rights (Admin, Contributor, View Only) and a row that
// removes the member, or withdraws the invitation. A choice changes the member's share object at
// once (the share screen shows it) but goes to the service only with Done, which always records
// the rights and pushes the engine's log; the removal goes at once, without asking.
//
// Main thread only.

#include "Classes/TBSync/TBSyncShare.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <cstdint>
#include <memory>

class TBSyncManager;

class TBSyncShareUserViewControllerDelegate {
public:
    virtual ~TBSyncShareUserViewControllerDelegate() = default;
    virtual void shareUserDidUpdate(const std::shared_ptr<TBSyncShare>& share) = 0;
};

class TBSyncShareUserViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    static constexpr std::int32_t kAdmin = 15;
    static constexpr std::int32_t kContributor = 3;
    static constexpr std::int32_t kViewOnly = 1;

    TBSyncShareUserViewController();

    const std::shared_ptr<TBSyncShare>& userShare() const { return userShare_; }
    void setUserShare(std::shared_ptr<TBSyncShare> share) { userShare_ = std::move(share); }
    const std::shared_ptr<TBSyncManager>& manager() const { return manager_; }
    void setManager(std::shared_ptr<TBSyncManager> manager) { manager_ = std::move(manager); }
    std::shared_ptr<TBSyncShareUserViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncShareUserViewControllerDelegate> d) { delegate_ = std::move(d); }
    bool didChange() const { return didChange_; }

    void viewDidLoad() override;
    void loadSections() override;
    SettingsGUISection::Ptr permissionSection();
    SettingsGUISection::Ptr userSection();
    void actionPermissionAdmin() { choosePermission(kAdmin); }
    void actionPermissionContributor() { choosePermission(kContributor); }
    void actionPermissionViewOnly() { choosePermission(kViewOnly); }
    void actionUnregister();
    void actionDone();

private:
    void choosePermission(std::int32_t permission);
    void popBack();

    std::shared_ptr<TBSyncShare> userShare_;
    std::shared_ptr<TBSyncManager> manager_;
    std::weak_ptr<TBSyncShareUserViewControllerDelegate> delegate_;
    bool didChange_ = false;
};

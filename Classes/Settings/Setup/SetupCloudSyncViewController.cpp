#include "Classes/Settings/Setup/SetupCloudSyncViewController.h"

#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UbiquityContainer.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(SetupCloudSyncViewController, "SetupCloudSyncViewController", SetupViewController, c) {}

SetupCloudSyncViewController::~SetupCloudSyncViewController() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void SetupCloudSyncViewController::viewDidLoad() {
    SetupViewController::viewDidLoad();
    setTitle(text("iCloud Restore"));
    navigationItem()->setRightBarButtonItem(nullptr);
}

void SetupCloudSyncViewController::viewWillDisappear(bool animated) {
    SetupViewController::viewWillDisappear(animated);
    stopWaiting();
}

void SetupCloudSyncViewController::stopWaiting() {
    waiting_ = false;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this, QNSettings::kQNSettingsFirstiCloudSync);
}

void SetupCloudSyncViewController::loadSections() {
    SetupViewController::loadSections();
    setSections(getSections());
}

SetupViewController::Sections SetupCloudSyncViewController::getSections() {
    auto self = sharedSelf<SetupCloudSyncViewController>();
    auto item = navigationItem();
    switch (state()) {
    case StateSyncing: {
        auto section = sectionSyncText();
        item->setRightBarButtonItem(nullptr);
        std::weak_ptr<SetupCloudSyncViewController> weak = self;
        fnd::RunLoop::main().cancelPreviousPerformRequests(this, "checkCloudSync");
        fnd::RunLoop::main().performAfterDelay(kCheckDelay, this, "checkCloudSync", {}, [weak] {
            if (auto page = weak.lock()) page->checkCloudSync();
        });
        return {section};
    }
    case StateFound: {
        auto section = sectionFoundText();
        item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done,
            fnd::TargetAction(self, "actionDone", &SetupCloudSyncViewController::actionDone)));
        item->setHidesBackButton(true);
        return {section};
    }
    default: {
        auto section = state() == StateNotFound ? sectionNotFoundText() : sectionNotAvailableText();
        item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            "Retry", ui::BarButtonItemStyle::Done,
            fnd::TargetAction(self, "actionRetry", &SetupCloudSyncViewController::actionRetry)));
        return {section};
    }
    }
}

SettingsGUISection::Ptr SetupCloudSyncViewController::sectionSyncText() {
    auto section = textSection(1, text("SyncingToiCloudMessage"), "", themeImage("setup-syncing.png"));
    setupView()->startRotatingImage();
    return section;
}

SettingsGUISection::Ptr SetupCloudSyncViewController::sectionFoundText() {
    auto section = textSection(1, text("iCloudFoundMessage"), "", themeImage("setup-icloud-found.png"));
    setupView()->stopRotatingImage();
    return section;
}

SettingsGUISection::Ptr SetupCloudSyncViewController::sectionNotFoundText() {
    auto section = textSection(1, text("iCloudNotFoundMessage"), text("iCloudNotFoundSubMessage"),
                               themeImage("setup-icloud-not-found.png"));
    setupView()->stopRotatingImage();
    return section;
}

SettingsGUISection::Ptr SetupCloudSyncViewController::sectionNotAvailableText() {
    auto section = textSection(1, text("iCloudNotAvailableTitle"), text("iCloudNotAvailableMessage"),
                               themeImage("setup-icloud-not-found.png"));
    setupView()->stopRotatingImage();
    return section;
}

void SetupCloudSyncViewController::checkCloudSync() {
    std::weak_ptr<SetupCloudSyncViewController> weak = sharedSelf<SetupCloudSyncViewController>();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([weak] {
        auto page = weak.lock();
        if (!page) return;
        const bool available =
            fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(QNFileSystem::kCloudContainerIdentifier).has_value();
        // The page goes on (and, should it be the last owner, ends) on the main thread, where its
        // state changes together with what it shows.
        fnd::DispatchQueue::main()->async([weak, available, page = std::move(page)] {
            if (!available) page->state_.store(StateNotAvailable);
            if (page->state() != StateSyncing) {
                page->reloadSections();
                return;
            }
            auto& settings = QNSettings::sharedInstance();
            if (settings.iCloudDoneInitialSync() || settings.iCloudHasAccountData()) {
                page->settingsiCloudDidSync();
                return;
            }
            page->stopWaiting();
            fnd::RunLoop::main().performAfterDelay(kSyncTimeout, page.get(), "settingsiCloudDidNotSync", {}, [weak] {
                if (auto p = weak.lock()) p->settingsiCloudDidNotSync();
            });
            page->waiting_ = true;
            fnd::NotificationCenter::defaultCenter().addObserver(
                page.get(), QNSettings::kQNSettingsFirstiCloudSync, nullptr, [weak](const fnd::Notification&) {
                    if (auto p = weak.lock()) p->settingsiCloudDidSync();
                });
        });
    });
}

void SetupCloudSyncViewController::settingsiCloudDidSync() {
    stopWaiting();
    state_.store(QNSettings::sharedInstance().iCloudHasAccountData() ? StateFound : StateNotFound);
    reloadSections();
}

void SetupCloudSyncViewController::settingsiCloudDidNotSync() {
    stopWaiting();
    state_.store(StateNotFound);
    reloadSections();
}

void SetupCloudSyncViewController::actionRetry() {
    state_.store(StateSyncing);
    reloadSections();
}

void SetupCloudSyncViewController::actionDone() {
    if (manager()) manager()->cloudRestored();
}

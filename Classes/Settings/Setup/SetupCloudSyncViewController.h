#pragma once
// The iCloud Restore page: looks for the application's iCloud container (off the main thread),
// then waits up to 10 s for the settings' first iCloud sync. It ends found (Done restores the
// accounts; no way back), not found or not available (both offer Retry). Leaving the page cancels
// the pending check and the time-out.

#include "Classes/Settings/Setup/SetupViewController.h"

#include <atomic>

class SetupCloudSyncViewController : public SetupViewController {
    FND_OBJECT()
public:
    enum State : int { StateSyncing = 0, StateFound = 1, StateNotFound = 2, StateNotAvailable = 3 };
    static constexpr double kCheckDelay = 1.0;
    static constexpr double kSyncTimeout = 10.0;

    using SetupViewController::SetupViewController;
    ~SetupCloudSyncViewController() override;

    int state() const { return state_.load(); }
    // The container is there and the page waits for the first sync (at most 10 s).
    bool isWaitingForSync() const { return waiting_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void loadSections() override;
    Sections getSections();
    SettingsGUISection::Ptr sectionSyncText();
    SettingsGUISection::Ptr sectionFoundText();
    SettingsGUISection::Ptr sectionNotFoundText();
    SettingsGUISection::Ptr sectionNotAvailableText();

    void checkCloudSync();
    void settingsiCloudDidSync();
    void settingsiCloudDidNotSync();
    void actionDone();
    void actionRetry();

private:
    void stopWaiting();

    // Written once by the container lookup off the main thread, read on the main thread after it.
    std::atomic<int> state_{StateSyncing};
    bool waiting_ = false;
};

#pragma once
// A settings screen that builds its rows on a background thread while a spinner covers the
// table, and shows a message when the rows come out empty. It loads the first time it comes into
// view, and again on reloadData (at once while in view, else when it next comes into view).
//
// loadSections runs on the background thread; the sections it sets there go into that load's
// own list, which the main thread installs when the load ends. Loads may overlap: only the
// newest one's rows are installed, and the spinner stays until that one ends.
//
// Main thread only, apart from loadSections.

#include "External/libraries/HXUI/Settings/SettingsLoadingViewController.h"
#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "Platform/UIKit/Label.h"

#include <atomic>
#include <cstdint>

class SettingsAsyncViewController : public SettingsViewController {
    FND_OBJECT()
public:
    explicit SettingsAsyncViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~SettingsAsyncViewController() override;

    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);
    bool needsReload() const { return needsReload_; }
    void setNeedsReload(bool on) { needsReload_ = on; }
    bool loadedData() const { return loadedData_; }
    void setLoadedData(bool on) { loadedData_ = on; }
    const std::string& noDataMessage() const { return noDataMessage_; }
    void setNoDataMessage(std::string message) { noDataMessage_ = std::move(message); }
    // The message shown over an empty table; null when none shows.
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<SettingsLoadingViewController>& loadingViewController() const { return loading_; }

    void reloadData();
    void checkDisplayMessage();
    // Runs on the main thread after each load that was installed.
    virtual void finishedLoadingData() {}

    // Inside a background load: the load's own list.
    void setSections(Sections sections) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void finishLoad(std::uint64_t generation, Sections sections);

    bool isLoading_ = false;
    bool needsReload_ = false;
    bool loadedData_ = false;
    std::string noDataMessage_;
    std::shared_ptr<SettingsLoadingViewController> loading_;
    std::shared_ptr<ui::Label> messageLabel_;
    gfx::Color savedSeparatorColor_;
    std::uint64_t generation_ = 0; // of the newest load; main thread only
};

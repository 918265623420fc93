#pragma once
// The sending screen: picks a nearby device with the platform's picker, sends the files it was
// given one after the other and shows each file's progress. While any sending screen exists the
// class flag bluetoothClientActive answers true (the viewer asks it while a share is under way).
//
// The screen is done after the last file, on cancel, on a failure, when it goes away and when the
// application enters the background; its delegate then hears bluetoothClientFinished, once.
//
// Main thread only.

#include "Classes/Browsing/BluetoothClientViewControllerDelegate.h"
#include "Classes/Import/BluetoothFileClientDelegate.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class BTFileCell;
class BluetoothFile;
class BluetoothFileClient;

namespace ui {
class BarButtonItem;
class Label;
class NavigationItem;
}

class BluetoothClientViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public BluetoothFileClientDelegate {
    FND_OBJECT()
public:
    BluetoothClientViewController();
    ~BluetoothClientViewController() override;

    // True from the creation of a sending screen until one is released.
    static bool bluetoothClientActive();

    const std::vector<std::shared_ptr<BluetoothFile>>& fileList() const { return fileList_; }
    void setFileList(std::vector<std::shared_ptr<BluetoothFile>> files) { fileList_ = std::move(files); }
    std::shared_ptr<BluetoothClientViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BluetoothClientViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<BluetoothFileClient>& fileClient() const { return fileClient_; }

    void actionCancel();
    void finished();
    void updateBTCell(BTFileCell& cell, const BluetoothFile& file);
    gfx::Size contentSizeForViewInPopover() const override { return {320, 300}; }

    // Outlets.
    std::shared_ptr<ui::Label> statusLabel() const { return statusLabel_; }
    std::shared_ptr<ui::Label> subStatusLabel() const { return subStatusLabel_; }
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
    std::shared_ptr<ui::BarButtonItem> cancelButton() const { return cancelButton_; }
    std::shared_ptr<ui::BarButtonItem> doneButton() const { return doneButton_; }
    std::shared_ptr<ui::NavigationItem> navItem() const { return navItem_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::View::Ptr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                  const ui::IndexPath& indexPath) override;

    void bluetoothClientConnected(const std::string& peerID, const std::string& displayName) override;
    void bluetoothClientConnectionStateChanged(int state) override;
    void bluetoothClientCancelledConnect() override;
    void bluetoothClientDidFail(const svc::PeerSessionError& error) override;
    void bluetoothClientSentData(const fnd::Data& data, const std::shared_ptr<BluetoothFile>& file) override;
    void bluetoothClientSentFile(const std::shared_ptr<BluetoothFile>& file) override;
    void bluetoothClientCancelledFile(const std::shared_ptr<BluetoothFile>& file) override;

private:
    std::vector<std::shared_ptr<BluetoothFile>> fileList_;
    std::shared_ptr<BluetoothFileClient> fileClient_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::Label> subStatusLabel_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::BarButtonItem> cancelButton_;
    std::shared_ptr<ui::BarButtonItem> doneButton_;
    std::shared_ptr<ui::NavigationItem> navItem_;
    std::weak_ptr<BluetoothClientViewControllerDelegate> delegate_;
    bool idleTimerHeld_ = false;
    bool finishedSent_ = false;
};

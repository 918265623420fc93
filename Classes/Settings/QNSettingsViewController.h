#pragma once
// The main settings screen. For now it offers the remote lock (Skellow) settings; the rest of
// the settings come with their own screens.
//
// Main thread only.

#include "Platform/UIKit/TableViewController.h"

class QNSettingsViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    QNSettingsViewController();
    ~QNSettingsViewController() override;

    // Opens the screen in a navigation controller over the view's controller: full screen on the
    // iPhone frame, as a form sheet on the iPad frame.
    void showFromView(const std::shared_ptr<ui::ViewController>& presenter);
    // Pushes the remote lock settings.
    void actionSkellow();
    void actionDone();

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
};

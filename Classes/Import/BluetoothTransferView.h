#pragma once
// The layout both transfer screens share: a navigation bar, a status line and the peer's name
// under it, and the table of files below. What their interface files would hold, built in code.

#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableView.h"

#include <memory>
#include <string>

struct BluetoothTransferView {
    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::NavigationBar> navigationBar;
    std::shared_ptr<ui::NavigationItem> navItem;
    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Label> subStatusLabel;
    std::shared_ptr<ui::TableView> tableView;

    static BluetoothTransferView make(const std::string& title);
    // A section header of the table in the look's colours: the table's own plain header is white
    // on a light grey, which cannot be read.
    static std::shared_ptr<ui::View> sectionHeader(const std::string& title);
};

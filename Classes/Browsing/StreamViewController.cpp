#include "Classes/Browsing/StreamViewController.h"

#include "External/Pellomar/PellomarData/File.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(StreamViewController, "StreamViewController", ui::TableViewController, c) {
    c.factory();
    c.method("setFolder:", &StreamViewController::setFolder);
}

StreamViewController::StreamViewController() = default;
StreamViewController::StreamViewController(std::shared_ptr<File> folder) : folder_(std::move(folder)) {}
StreamViewController::~StreamViewController() = default;

void StreamViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    tableView()->setBackgroundColor(ui::look::color("BackgroundColor"));
    tableView()->setSeparatorColor(ui::look::color("SeparatorColor"));
}

int StreamViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 0; }

std::shared_ptr<ui::TableViewCell> StreamViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath&) {
    return std::make_shared<ui::TableViewCell>();
}

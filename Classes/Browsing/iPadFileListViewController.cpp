#include "Classes/Browsing/iPadFileListViewController.h"

FND_DEFINE_CLASS(iPadFileListViewController, "iPadFileListViewController", FileListViewController, c) {}

void iPadFileListViewController::loadView() {
    FileListViewController::loadView();
    depthIndentWidth_ = 40.0;
}

ui::IndexPath iPadFileListViewController::tableViewTargetIndexPathForMove(ui::TableView& tableView,
                                                                          const ui::IndexPath&,
                                                                          const ui::IndexPath& proposed) {
    if (proposed.row < int(files().size())) return proposed;
    return ui::IndexPath{proposed.section, tableView.numberOfRowsInSection(proposed.section) - 1};
}

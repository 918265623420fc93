#pragma once
// The list content controller of the iPad layout: deeper folder indentation, and a moved row never
// lands past the last item.

#include "Classes/Browsing/FileListViewController.h"

class iPadFileListViewController : public FileListViewController {
    FND_OBJECT()
public:
    using FileListViewController::FileListViewController;

    ui::IndexPath tableViewTargetIndexPathForMove(ui::TableView& tableView, const ui::IndexPath& from,
                                                  const ui::IndexPath& proposed) override;

protected:
    void loadView() override;
};

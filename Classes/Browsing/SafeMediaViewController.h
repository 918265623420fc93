#pragma once
// A vault folder screen: the items of one folder of a store, folders first. For now a plain list
// of names; the full browsing screen (grid, editing, import) takes its place later.
//
// File-system types (a bit mask): 2 the local library, 4 iCloud, 8 the sync service.
//
// Main thread only.

#include "Platform/UIKit/TableViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Folder;
class MediaFile;
class SegmentedViewController;

class SafeMediaViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    static constexpr std::int32_t kFileSystemLocal = 2;
    static constexpr std::int32_t kFileSystemICloud = 4;
    static constexpr std::int32_t kFileSystemSync = 8;

    SafeMediaViewController();
    explicit SafeMediaViewController(std::shared_ptr<Folder> folder);
    ~SafeMediaViewController() override;

    const std::shared_ptr<Folder>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<Folder> folder);
    std::int32_t fileSystemTypes() const { return fileSystemTypes_; }
    void setFileSystemTypes(std::int32_t types) { fileSystemTypes_ = types; }

    // Reads the rows again.
    virtual void reloadData();
    // The scroll position the list takes when it next loads.
    void setCurrentUIPosition(float offset) { currentUIPosition_ = offset; }
    float currentUIPosition() const { return currentUIPosition_; }
    // The segmented container that holds this screen (none outside one): its header floats over
    // the list, which starts below it.
    void setSegmentedViewController(std::shared_ptr<SegmentedViewController> container) {
        segmentedViewController_ = container;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    // The rows shown: the folder's items.
    virtual std::vector<std::shared_ptr<MediaFile>> loadItems();
    // Opens a folder row as a new screen of the same kind.
    virtual std::shared_ptr<ui::ViewController> screenForFolder(const std::shared_ptr<Folder>& folder);
    const std::vector<std::shared_ptr<MediaFile>>& items() const { return items_; }

private:
    std::shared_ptr<Folder> folder_;
    std::int32_t fileSystemTypes_ = kFileSystemLocal;
    std::vector<std::shared_ptr<MediaFile>> items_;
    float currentUIPosition_ = 0;
    std::weak_ptr<SegmentedViewController> segmentedViewController_;
};

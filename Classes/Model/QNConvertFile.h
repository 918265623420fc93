#pragma once
// A download job of the vault: a job (ConvertFile) with the vault folder that receives the file
// once it is downloaded. Screens that download into a folder make one with the folder, the name
// and file name, the local path where the file lands (relative to the caches folder unless
// localType is 1), the address, type 1, a date and status 3, and queue a download whose object it
// is and whose target is its full local path.
//
// A pending job is never complete, has no custom place in a list and keeps its order among
// other jobs.
//
// Keyed archive: the job's keys, then "destinationFolder" (the folder in its keyed form). The
// folder is archived without its loaded children: the saved queue only needs to find the folder
// again, and a large folder (or a child kind that cannot be read back) must not weigh down or
// spoil every save of the queue.

#include "External/Pellomar/PellomarData/ConvertFile.h"

#include <memory>

class Folder;

class QNConvertFile : public ConvertFile {
    FND_OBJECT()
public:
    QNConvertFile();
    explicit QNConvertFile(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Classes a saved job may hold besides itself: the folder, and what older archives put in it.
    static const std::vector<std::string>& archivedClasses();

    const std::shared_ptr<Folder>& destinationFolder() const { return destinationFolder_; }
    void setDestinationFolder(std::shared_ptr<Folder> folder) { destinationFolder_ = std::move(folder); }

    std::int32_t customSortIndex() const { return -1; }
    bool isFullyDownloaded() const override { return false; }
    fnd::text::Ordering sortByCustomSortIndex(const File&) const { return fnd::text::Ordering::Same; }

private:
    std::shared_ptr<Folder> destinationFolder_;
};

#pragma once
// A read-only folder over a list of search results: its children cannot be deleted from it.

#include "Classes/Model/Folder.h"

class SearchResultsFolder : public Folder {
    FND_OBJECT()
public:
    SearchResultsFolder() = default;
    explicit SearchResultsFolder(const FileList& items);

    bool canDeleteSubItems() const override { return false; }
};

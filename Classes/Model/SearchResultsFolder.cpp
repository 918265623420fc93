#include "Classes/Model/SearchResultsFolder.h"

FND_DEFINE_CLASS(SearchResultsFolder, "SearchResultsFolder", Folder, c) {
    c.factory();
}

SearchResultsFolder::SearchResultsFolder(const FileList& items) {
    replaceSubItems(std::make_shared<FileList>(items));
}

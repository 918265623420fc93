#include "Classes/Model/QNConvertFile.h"

#include "Classes/Model/Folder.h"

FND_DEFINE_CLASS(QNConvertFile, "QNConvertFile", ConvertFile, c) {
    c.factory();
    c.decoder();
}

namespace {

// The folder's keyed form with its own keys only: same place, same stores, no children.
std::shared_ptr<Folder> archivableCopy(const Folder& folder) {
    auto copy = std::make_shared<Folder>();
    copy->setFileStore(folder.fileStore());
    copy->setCacheStore(folder.cacheStore());
    copy->setPath(folder.path());
    if (auto title = folder.title()) copy->setTitle(*title);
    copy->setIdentifier(folder.identifier());
    copy->MediaFile::setDate(folder.date());
    return copy;
}

} // namespace

QNConvertFile::QNConvertFile() = default;

QNConvertFile::QNConvertFile(fnd::Coder& coder)
    : ConvertFile(coder), destinationFolder_(coder.decodeObject<Folder>("destinationFolder")) {}

void QNConvertFile::encodeWithCoder(fnd::Coder& coder) const {
    ConvertFile::encodeWithCoder(coder);
    if (destinationFolder_) coder.encodeObject(archivableCopy(*destinationFolder_), "destinationFolder");
}

const std::vector<std::string>& QNConvertFile::archivedClasses() {
    static const std::vector<std::string> classes = {"QNConvertFile", "ConvertFile", "Folder", "MediaFile",
                                                     "File",          "Picture",     "Video"};
    return classes;
}

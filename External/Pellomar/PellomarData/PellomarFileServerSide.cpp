#include "External/Pellomar/PellomarData/PellomarFileServerSide.h"

#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/TBRemoteImageProcessor.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/MediaItems/FileServerSide.h"

namespace {

class Side final : public FileServerSide {
public:
    bool populateFileData(File& file) override { return FileCacheManager::sharedInstance().populateFileData(file); }
    void addOrUpdateFile(const std::shared_ptr<File>& file) override {
        FileCacheManager::sharedInstance().addOrUpdateFile(file);
    }
    void requestThumbnail(const std::shared_ptr<File>& file, fnd::Size size) override {
        TBRemoteImageProcessor::defaultProcessor().addFile(file, size);
    }
    gfx::Image::Ptr thumbnailFromServer(File& file, int width, int height, float seconds) override {
        auto server = InterfaceEngine::sharedInstance().currentInterface();
        if (!server) return nullptr;
        return server->thumbnailForFile(file, width, height, seconds);
    }
};

} // namespace

bool PellomarFileServerSide::install() {
    // Never destroyed: items may ask during the process's exit.
    static Side* const side = new Side;
    FileServerSide::install(*side);
    return true;
}

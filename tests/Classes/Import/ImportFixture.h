#pragma once
// A vault with a folder to import into, a photo library filled with real pictures and videos, the
// device frame with its theme, and the album list and grid opened as the folder screens show them.

#include "Classes/Import/AssetGroupPickerViewController.h"
#include "Classes/Import/AssetImportManager.h"
#include "Classes/Import/AssetPickerViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/support/ThemedFrame.h"
#include "Classes/support/VaultFixture.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/FileHandle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Services/LocationManager.h"
#include "support/Command.h"
#include "support/GfxFixtures.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/MediaClips.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace importtest {

class ImportTest : public testsupport::VaultFixture {
protected:
    ImportTest() { useFrame(fnd::InterfaceIdiom::Phone); }
    ~ImportTest() override {
        fnd::FileHandle::setWriteFailureHookForTesting({});
        if (window) window->setHidden(true);
        window.reset();
        navigation.reset();
        AssetImportManager::resetForTesting();
        ActivityMessage::resetForTesting();
        svc::LocationManager::resetForTesting();
        HXThemeManager::resetForTesting();
        HXAppearance::resetForTesting();
        InterfaceEngine::resetForTesting();
        testsupport::resetInterface();
    }

    void useFrame(fnd::InterfaceIdiom idiom) {
        ASSERT_TRUE(testsupport::useThemedFrame(idiom));
    }
    bool pad() const { return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad; }

    static std::string albumPath(const std::string& album) {
        const std::string path = fnd::Sandbox::photoLibraryDirectory() + "/" + album;
        fnd::FileManager::createDirectory(path, true);
        return path;
    }
    // `count` PNG pictures named p0.png..., each a little newer than the one before.
    static void addPictures(const std::string& album, int count, int width = 80, double firstDate = 1000) {
        const std::string folder = albumPath(album);
        for (int i = 0; i < count; ++i) {
            const std::string path = folder + "/p" + std::to_string(i) + ".png";
            ASSERT_TRUE(fnd::FileManager::writeData(path, gfx::codec::pngEncode(*gfxtest::storedQuadrants(width, 60)), false));
            ASSERT_TRUE(fnd::FileManager::setModificationDate(path, fnd::Date{firstDate + i}));
        }
    }
    // A picture ImageMagick draws.
    static std::string addPhoto(const std::string& album, const std::string& name, const std::string& size = "160x120") {
        const std::string path = albumPath(album) + "/" + name;
        const auto result = testsupport::runCommand("/usr/bin/convert -size " + size + " plasma:fractal -seed 3 " +
                                                    testsupport::shellQuote(path) + " 2>/dev/null");
        return result.status == 0 ? path : std::string();
    }
    static std::string addVideo(const std::string& album, const std::string& name, int seconds = 2) {
        return testsupport::makeClip(albumPath(album), {.name = name, .seconds = seconds});
    }

    // The album list in its navigation controller on a window, as the folder screens present it.
    std::shared_ptr<AssetGroupPickerViewController> openList(bool photos = true, bool videos = true,
                                                             bool withFolder = true) {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        auto picker = std::make_shared<AssetGroupPickerViewController>();
        picker->setIncludePhotos(photos);
        picker->setIncludeVideos(videos);
        if (withFolder) picker->setFolder(destination());
        picker->setDelegate(AssetImportManager::shared());
        picker->setTitle("Import Media");
        navigation = HXNavigationController::withRootViewController(picker);
        // The folder screens present the import with a translucent bar on the phone.
        if (!pad()) navigation->navigationBar()->setTranslucent(true);
        window->setRootViewController(navigation);
        settle();
        return picker;
    }
    // Chooses the list's row of that album (or "All" for none) and answers its grid.
    std::shared_ptr<AssetPickerViewController> openGrid(AssetGroupPickerViewController& list,
                                                        const std::optional<std::string>& album) {
        int row = static_cast<int>(list.groups().size());
        for (std::size_t i = 0; album && i < list.groups().size(); ++i)
            if (list.groups()[i]->alGroup()->name() == *album) row = static_cast<int>(i);
        list.tableViewDidSelectRowAtIndexPath(*list.tableView(), ui::IndexPath::forRow(row, 0));
        settle();
        return list.currentAssetPicker();
    }
    std::shared_ptr<Folder> destination() {
        if (!folder) folder = Folder::folderWithPath("Imports", library, cache);
        return folder;
    }
    void settle(double seconds = 1) {
        fnd::RunLoop::main().runPending();
        clock.advance(seconds);
        fnd::RunLoop::main().runPending();
        if (window) window->layoutIfNeeded();
    }
    // Starts the import and turns the main loop until the run has ended.
    bool importAll(AssetPickerViewController& grid) {
        grid.actionImport();
        const bool ended = testsupport::turnMainLoopUntil([&] { return !grid.isImporting(); });
        settle();
        return ended;
    }
    std::vector<std::string> importedNames() {
        std::vector<std::string> names;
        auto entries = fnd::FileManager::contentsOfDirectory(library->fsPath() + "/Imports");
        if (entries)
            for (const auto& name : *entries)
                if (!name.starts_with(".")) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // The screen as shown once settled, written as a PNG too.
    gfx::Image::Ptr write(const std::string& name) {
        settle();
        backend::Headless headless;
        auto shot = headless.screenshot();
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("import-screens") / (name + ".png")).string()));
        return shot;
    }

    testsupport::ManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HXNavigationController> navigation;
    std::shared_ptr<Folder> folder;
};

} // namespace importtest

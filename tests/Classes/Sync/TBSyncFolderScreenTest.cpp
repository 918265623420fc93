// A folder of the shared area against the fake sync service: the rights its share permission
// gives (hooks, toolbar, item menu, swipe), the sharing band, the member screens and the people
// picker, the remote-video download check, and the share-to-folder picker, on both device frames.

#include "Classes/Browsing/SafeMediaFixture.h"

#include "Classes/Browsing/FolderSelectionHeaderView.h"
#include "Classes/Browsing/MediaPlayerLaunch.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "Classes/Sync/TBSyncFolderHeaderView.h"
#include "Classes/Sync/TBSyncMediaShareViewController.h"
#include "Classes/Sync/TBSyncMediaViewController.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"
#include "Classes/Sync/TBSyncShareUserViewController.h"
#include "Classes/Sync/TBSyncShareViewController.h"
#include "Classes/TBSync/TBSyncFileStore+OnDemand.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncUserStateResponse.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlaylist.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Media/URLAsset.h"
#include "Platform/Services/PeoplePicker.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/MorwenthService.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace safemediatest;

class TBSyncFolderScreenTest : public SafeMediaTest {
protected:
    TBSyncFolderScreenTest() {
        TBSyncManager::resetForTesting();
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        syncFileSystem = QNFileSystem::create("ACCOUNT1");
        QNFileSystem::setCurrentAccountFileSystem(syncFileSystem);
        store = syncFileSystem->syncFileStore();
        store->connect();
        // The folder waits at the service; the device's first look brings it in.
        service.addFolder(email, "F1", "Trip");
        service.registerDevice(email, device, "Phone");
        engine().setEmail(email);
        engine().checkRegistrationStatus();
        wait();
        if (auto uploads = engine().uploader()) uploads->setPaused(true);
        // A shared screen in front: the engine looks for changes at its higher rate.
        engine().setApplicationIsFocused(true);
        until([&] { return fnd::FileManager::fileExists(mirror("Trip")); });
        // Nothing fetches member lists behind the tests' backs.
        engine().setSharesNeedRefresh(true);
    }
    ~TBSyncFolderScreenTest() override {
        if (auto alert = MessageAlert::lastAlert()) alert->dismissWithClickedButtonIndex(0, false);
        if (window) window->setHidden(true);
        window.reset();
        navigation.reset();
        fnd::RunLoop::main().runPending();
        drainLoadingQueue();
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->drain();
        fnd::RunLoop::main().runPending();
        QNFileSystem::setCurrentAccountFileSystem(fileSystem);
        store.reset();
        syncFileSystem.reset();
        TBSyncManager::resetForTesting();
    }
    static TBSyncManager& engine() { return TBSyncManager::sharedInstance(); }
    // The engine's requests and their completions, as often as they queue more.
    void wait() {
        for (int i = 0; i < 6; ++i) {
            engine().requestQueue()->sync([] {});
            fnd::RunLoop::main().runPending();
        }
    }
    std::string mirror(const std::string& relative) const { return store->fsPath().value_or("") + "/" + relative; }
    std::shared_ptr<Folder> trip() { return Folder::folderWithPath("Trip", store, syncFileSystem->cacheFileStore()); }
    // A file in the shared folder, added by this user or by someone else.
    std::shared_ptr<MediaFile> shared(const std::string& name, bool own) {
        const std::string path = "Trip/" + name;
        fnd::FileManager::writeData(mirror(path), std::string_view("bytes"), false);
        store->setExtendedAttributes(path, {{"resourceID", fnd::Value("R-" + name)},
                                            {"owner_udid", fnd::Value(own ? service.userUDID(email) : "U-other")}});
        return std::make_shared<Picture>(path, store, syncFileSystem->cacheFileStore());
    }
    void setPermission(std::int32_t permission) {
        store->setExtendedAttribute("Trip", fnd::Value(static_cast<long long>(permission)), "permission");
    }
    // The clock moves, with the engine's work, until `done` holds (two minutes at most).
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 120 && !done(); ++i) {
            clock.advance(1);
            wait();
        }
        return done();
    }
    // Bob's folder "Joint", this user a contributor who accepted: true once it is on the device.
    bool joinBobsFolder() {
        service.addFolder("bob@example.org", "F2", "Joint");
        service.addShare("F2", email, false, 3);
        return service.acceptShare(email, "F2") &&
               until([&] { return fnd::FileManager::fileExists(mirror("Joint")); });
    }
    std::shared_ptr<TBSyncMediaViewController> openTrip() {
        auto screen = std::make_shared<TBSyncMediaViewController>(trip());
        show(screen);
        return screen;
    }
    static std::vector<std::string> titles(const std::vector<std::shared_ptr<HXActionSheetItem>>& items) {
        std::vector<std::string> found;
        for (const auto& item : items) found.push_back(item->title());
        return found;
    }
    static bool has(const std::vector<std::string>& list, const std::string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    }
    int appliedCount(const std::string& command) {
        const auto applied = service.appliedEntries(email);
        return static_cast<int>(std::count_if(applied.begin(), applied.end(), [&](const std::string& e) {
            return e.find("\"" + command + "\"") != std::string::npos;
        }));
    }
    void shot(const std::string& name) {
        settle();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("shared-folder") / (name + "-" + frameName() + ".png")).string()));
    }
    static TBSyncShare member(const std::string& address, std::int32_t status, std::int32_t permission) {
        TBSyncShare share;
        share.setEmail(address);
        share.setShareStatus(status);
        share.setSharePermission(permission);
        share.setResourceID("F1");
        return share;
    }

    testsupport::MorwenthService service;
    const std::string email = "ann@example.org";
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    std::shared_ptr<QNFileSystem> syncFileSystem;
    std::shared_ptr<TBSyncFileStore> store;
};

TEST_F(TBSyncFolderScreenTest, ThePermissionDecidesAddingDeletingAndRenaming) {
    ASSERT_TRUE(fnd::FileManager::fileExists(mirror("Trip"))) << "the service's folder arrived";
    auto mine = shared("mine.jpg", true);
    auto theirs = shared("theirs.jpg", false);
    const struct {
        std::int32_t permission;
        bool add, offerDelete, deleteMine, deleteTheirs, editMine, editTheirs;
    } cases[] = {
        {1, false, false, false, false, true, false},  // View Only
        {3, true, true, true, false, true, false},     // Contributor
        {15, true, true, true, true, true, true},      // Admin
        {7, true, false, false, false, true, false},   // any other set offers no delete
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("permission " + std::to_string(c.permission));
        setPermission(c.permission);
        auto screen = openTrip();
        EXPECT_EQ(screen->permission(), c.permission);
        EXPECT_EQ(screen->allows().canImport(), c.add);
        EXPECT_EQ(screen->allows().allowFolderAddFunctionality(), c.add);
        if (auto add = screen->toolbar().addButton()) {
            EXPECT_EQ(add->isEnabled(), c.add);
        }
        EXPECT_EQ(screen->allows().canDelete(), c.offerDelete);
        EXPECT_EQ(screen->allows().canDeleteFile(mine), c.deleteMine);
        EXPECT_EQ(screen->allows().canDeleteFile(theirs), c.deleteTheirs);
        EXPECT_EQ(screen->allows().canEditFile(mine), c.editMine);
        EXPECT_EQ(screen->allows().canEditFile(theirs), c.editTheirs);
        // The swipe and the item menu follow the same answers.
        EXPECT_EQ(screen->allows().canHandleDeleteActionForFile(mine), c.deleteMine);
        EXPECT_EQ(screen->allows().canHandleDeleteActionForFile(theirs), c.deleteTheirs);
        for (const auto& [file, deletes, edits] : {std::tuple{mine, c.deleteMine, c.editMine},
                                                   std::tuple{theirs, c.deleteTheirs, c.editTheirs}}) {
            const auto menu = titles(screen->itemsForSecondaryAction(file));
            EXPECT_EQ(has(menu, "Delete Photo"), deletes);
            EXPECT_EQ(has(menu, "Edit"), edits);
            EXPECT_FALSE(has(menu, "Move"));
            EXPECT_TRUE(has(menu, "Share"));
        }
        // Nothing is made, moved or ordered by hand inside a shared folder.
        EXPECT_FALSE(screen->capabilities().createFolder);
        EXPECT_FALSE(screen->capabilities().moveFiles);
        EXPECT_FALSE(screen->capabilities().customSort);
        EXPECT_FALSE(screen->allows().canShareMorwenth());
        // The selection toolbar: a delete button only where deleting is offered, never a move.
        screen->setTagging(true, false);
        const auto& bar = screen->toolbarItems();
        EXPECT_EQ(std::find(bar.begin(), bar.end(), screen->toolbar().deleteButton()) != bar.end(), c.offerDelete);
        EXPECT_EQ(std::find(bar.begin(), bar.end(), screen->moveButton()), bar.end());
        // A selection holding a file the rights do not let go is not offered for deleting.
        if (c.offerDelete) {
            for (const auto& [selection, deletes] :
                 {std::pair{TBSyncMediaViewController::FileList{mine}, c.deleteMine},
                  std::pair{TBSyncMediaViewController::FileList{theirs}, c.deleteTheirs},
                  std::pair{TBSyncMediaViewController::FileList{mine, theirs}, c.deleteMine && c.deleteTheirs}}) {
                screen->selection().items() = selection;
                screen->updateMultiButtons();
                EXPECT_EQ(screen->toolbar().deleteButton()->isEnabled(), deletes) << selection.size() << " selected";
            }
            screen->selection().items().clear();
        }
        screen->setTagging(false, false);
    }
}

TEST_F(TBSyncFolderScreenTest, ARightsChangeAtTheServiceReachesTheOpenFolder) {
    ASSERT_TRUE(joinBobsFolder());
    auto screen = std::make_shared<TBSyncMediaViewController>(
        Folder::folderWithPath("Joint", store, syncFileSystem->cacheFileStore()));
    show(screen);
    const auto offersAdd = [&] {
        const auto& bar = screen->toolbarItems();
        const bool onBar = pad() || std::find(bar.begin(), bar.end(), screen->toolbar().addButton()) != bar.end();
        return screen->toolbar().addButton() && screen->toolbar().addButton()->isEnabled() && onBar;
    };
    ASSERT_EQ(screen->permission(), 3);
    EXPECT_TRUE(offersAdd());
    // The owner makes the member View Only while the folder is open, and back.
    for (const int permission : {1, 3}) {
        SCOPED_TRACE("permission " + std::to_string(permission));
        service.changeSharePermission("F2", email, permission);
        ASSERT_TRUE(until([&] { return screen->permission() == permission; }));
        settle();
        EXPECT_EQ(offersAdd(), permission == 3);
    }
}

TEST_F(TBSyncFolderScreenTest, AMemberRemovedWhileTheFolderIsOpenIsTakenBack) {
    ASSERT_TRUE(joinBobsFolder());
    fnd::FileManager::createDirectory(mirror("Joint/Day one"), false);
    // The user's own folder first, Bob's folder and a folder inside it on top.
    auto below = openTrip();
    TBSyncRootFoldersViewController::pushFolderScreen(
        *below, Folder::folderWithPath("Joint", store, syncFileSystem->cacheFileStore()),
        below->fileSystemTypes());
    settle();
    auto joint = std::dynamic_pointer_cast<TBSyncMediaViewController>(navigation->topViewController());
    ASSERT_TRUE(joint);
    TBSyncRootFoldersViewController::pushFolderScreen(
        *joint, Folder::folderWithPath("Joint/Day one", store, syncFileSystem->cacheFileStore()),
        joint->fileSystemTypes());
    settle();
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    // A rights change leaves them where they are.
    service.changeSharePermission("F2", email, 1);
    ASSERT_TRUE(until([&] { return joint->permission() == 1; }));
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    // Bob removes this member: the folder leaves the device, and both screens of it go.
    service.removeShare("F2", email);
    ASSERT_TRUE(until([&] { return !fnd::FileManager::fileExists(mirror("Joint")); }));
    settle();
    EXPECT_EQ(navigation->topViewController(), below);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(TBSyncFolderScreenTest, TheBandSaysWithWhomTheFolderIsShared) {
    const struct {
        std::optional<std::string> owner;
        std::vector<TBSyncShare> shares;
        std::string text;
        std::int32_t style;
    } cases[] = {
        {{}, {}, "This folder is not being shared", 0},
        {{}, {member("bob@example.org", 1, 3)}, "Shared with bob@example.org", 1},
        {{}, {member("bob@example.org", 1, 3), member("cy@example.org", 0, 1), member("di@example.org", 1, 15)},
         "Shared with 3 people", 1},
        {"Eve", {}, "Shared by Eve", 2},
    };
    for (const auto& c : cases) {
        const auto [text, style] = TBSyncMediaViewController::headerTextFor(c.owner, c.shares);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(style, c.style);
    }
    // A display name, when the member gave one.
    auto named = member("bob@example.org", 1, 3);
    named.setDisplayName(std::string("Bob"));
    EXPECT_EQ(TBSyncMediaViewController::headerTextFor({}, {named}).first, "Shared with Bob");

    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        useFrame(idiom);
        engine().setFolderShares({});
        auto screen = openTrip();
        auto band = screen->folderHeaderView();
        ASSERT_TRUE(band);
        // Made 320 wide, the band spans the list as its header, the iPad's too.
        const double width = screen->mediaView()->bounds().width();
        EXPECT_EQ(band->frame().size, gfx::Size(width, 46));
        EXPECT_EQ(band->labelView()->text(), "This folder is not being shared");
        EXPECT_EQ(band->statusStyle(), 0);
        EXPECT_EQ(band->labelView()->frame(), gfx::Rect(55, 0, width - 100, 46));
        EXPECT_EQ(band->disclosureView()->frame(), gfx::Rect(width - 40, 11, 26, 26));
        EXPECT_TRUE(band->backgroundView()->image());
        shot("band-0");

        // The band opens the member list; Done brings the band up to date.
        engine().setFolderShares({{"F1", {member("bob@example.org", 1, 3)}}});
        screen->syncFolderHeaderWasSelected(*band);
        settle();
        auto share = screen->shareController();
        ASSERT_TRUE(share);
        EXPECT_EQ(share->title(), "Share Trip");
        EXPECT_TRUE(screen->headerNeedsRefresh());
        share->actionDone();
        settle();
        EXPECT_NE(screen->folderHeaderView(), band);
        EXPECT_EQ(screen->folderHeaderView()->labelView()->text(), "Shared with bob@example.org");
        EXPECT_EQ(screen->folderHeaderView()->statusStyle(), 1);
        EXPECT_EQ(screen->folderHeaderView()->labelView()->textColor(), gfx::Color::whiteColor());
        shot("band-1");

        // A joined folder's band names the owner and takes no taps.
        engine().setFolderShares({});
        engine().setFolderJoins({{"F1", {member(email, 2, 1)}}});
        auto joined = std::make_shared<TBSyncMediaViewController>(trip());
        show(joined);
        ASSERT_TRUE(joined->folderHeaderView());
        EXPECT_EQ(joined->folderHeaderView()->labelView()->text(), "Shared by " + email);
        EXPECT_EQ(joined->folderHeaderView()->statusStyle(), 2);
        joined->folderHeaderView()->touchesEnded({}, nullptr);
        EXPECT_FALSE(joined->shareController()) << "a joined folder's sharing is not managed here";
        shot("band-2");
        engine().setFolderJoins({});
    }
}

TEST_F(TBSyncFolderScreenTest, MembersAreEditedAtOnceAndSentWithDone) {
    // The members as the service lists them, and as the engine last fetched them: the engine
    // fetches them again after each push of its log.
    service.addFolder(email, "F9", "Other");
    service.addShare("F1", "bob@example.org", true, 3);
    service.addShare("F1", "cy@example.org", false, 1);
    service.addShare("F9", "bob@example.org", true, 1);
    service.addShare("F9", "fay@example.org", true, 15);
    auto f9 = [&](const std::string& address, std::int32_t permission) {
        auto share = member(address, 1, permission);
        share.setResourceID("F9");
        return share;
    };
    engine().setFolderShares({{"F1", {member("bob@example.org", 1, 3), member("cy@example.org", 0, 1)}},
                              {"F9", {f9("bob@example.org", 1), f9("fay@example.org", 15)}}});
    auto screen = openTrip();
    screen->syncFolderHeaderWasSelected(*screen->folderHeaderView());
    settle();
    auto share = screen->shareController();
    ASSERT_TRUE(share);
    auto rows = [&] {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& item : share->sections().at(0)->items()) {
            auto label = std::dynamic_pointer_cast<SettingsGUILabelItem>(item);
            auto described = std::dynamic_pointer_cast<SettingsGUIItemDescription>(item);
            found.emplace_back(label ? label->label() : "", described ? described->description().value_or("") : "");
        }
        return found;
    };
    ASSERT_EQ(share->sections().size(), 1u);
    EXPECT_EQ(share->sections()[0]->title(), "Subscribers");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(rows(), (Rows{{"bob@example.org", "Contributor"}, {"cy@example.org", "Invited"}, {"Add People...", ""}}));
    EXPECT_EQ(std::dynamic_pointer_cast<SettingsGUIItemDescription>(share->sections()[0]->items()[0])->width(), 200);
    EXPECT_EQ(std::dynamic_pointer_cast<SettingsGUIItemDescription>(share->sections()[0]->items()[1])->width(), 100);
    const std::vector<std::string> accepted = {"Admin", "Contributor", "View Only", "Shared"};
    for (std::int32_t p : {15, 3, 1, 5})
        EXPECT_EQ(TBSyncShareViewController::descriptionForShare(member("x", 1, p)), accepted[p == 15 ? 0 : p == 3 ? 1 : p == 1 ? 2 : 3]);
    // A member whose status the screen does not know.
    EXPECT_EQ(TBSyncShareViewController::descriptionForShare(member("x", 2, 15)), "Unknown");
    shot("share-screen");

    // The member screen marks the member's rights and explains them.
    share->actionSelectedUser(share->sections()[0]->items()[0].get());
    settle();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(share->navigationController());
    ASSERT_TRUE(nav);
    auto user = std::dynamic_pointer_cast<TBSyncShareUserViewController>(nav->topViewController());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->title(), "bob@example.org");
    auto marks = [&] {
        std::vector<bool> found;
        for (const auto& item : user->sections().at(0)->items()) {
            auto label = std::dynamic_pointer_cast<SettingsGUILabelItem>(item);
            found.push_back(label->isDisclosure() && label->disclosureType() == SettingsGUILabelItem::kDisclosureCheckmark);
        }
        return found;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(user->sections()[0]->footer(), "User can only add files to the folder");
    EXPECT_EQ(std::dynamic_pointer_cast<SettingsGUILabelItem>(user->sections()[1]->items()[0])->label(), "Remove User");
    shot("member-screen");

    // A choice shows at once on both screens; nothing goes to the service before Done.
    const auto transactions = [&] {
        const auto requests = service.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const auto& r) { return r.target.find("transaction") != std::string::npos; });
    };
    const auto posted = transactions();
    user->actionPermissionViewOnly();
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(user->sections()[0]->footer(), "User can only view files in the folder");
    EXPECT_EQ(rows()[0].second, "View Only");
    wait();
    EXPECT_EQ(transactions(), posted);
    user->actionDone();
    wait();
    settle();
    EXPECT_EQ(nav->topViewController(), share);
    EXPECT_EQ(appliedCount("sharepermission"), 1);
    // The list fetched after the push holds the new rights.
    const auto listed = engine().sharesForFolder("Trip").value_or(std::vector<TBSyncShare>{});
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().email(), "bob@example.org");
    EXPECT_EQ(listed.front().sharePermission(), 1);
    ASSERT_EQ(rows().size(), 3u);

    // An invitation is withdrawn at once, without asking.
    share->actionSelectedUser(share->sections()[0]->items()[1].get());
    settle();
    user = std::dynamic_pointer_cast<TBSyncShareUserViewController>(nav->topViewController());
    ASSERT_TRUE(user);
    EXPECT_EQ(std::dynamic_pointer_cast<SettingsGUILabelItem>(user->sections()[1]->items()[0])->label(), "Uninvite");
    user->actionUnregister();
    // The engine sends its log a few seconds after the last change.
    for (int i = 0; i < 8; ++i) {
        clock.advance(1);
        wait();
    }
    settle();
    EXPECT_EQ(appliedCount("sharerevoke"), 1);
    EXPECT_EQ(rows(), (Rows{{"bob@example.org", "View Only"}, {"Add People...", ""}})) << "cy@example.org is gone";

    // The picker offers every known member address once; each picked entry is invited.
    share->actionAddPeople();
    settle();
    auto picker = share->peoplePicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), "Add People");
    std::vector<std::string> offered;
    for (const auto& entry : picker->suggestions()) offered.push_back(entry.title);
    EXPECT_EQ(offered, (std::vector<std::string>{"bob@example.org", "fay@example.org"}));
    picker->pick("fay@example.org");
    shot("people-picker");
    // Someone not among the contacts: their address typed whole is invited too; a bare name is not.
    picker->setSearchText("gus");
    picker->pickTyped();
    EXPECT_EQ(picker->picked(), std::vector<std::string>{"fay@example.org"});
    picker->setSearchText(" gus@example.org ");
    picker->done();
    settle();
    EXPECT_EQ(nav->topViewController(), share);
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[1], (std::pair<std::string, std::string>{"fay@example.org", "Invited"}));
    EXPECT_EQ(rows()[2], (std::pair<std::string, std::string>{"gus@example.org", "Invited"}));
}

TEST(PeoplePickerTest, ContactsComeFromTheVCardFile) {
    const std::string cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob Stone\r\nEMAIL;TYPE=INTERNET:bob@example.org\r\n"
                              "item1.EMAIL:bob@work.example\r\nEND:VCARD\r\nBEGIN:VCARD\nFN:Cy\nTEL:123\nEND:VCARD\n"
                              "BEGIN:VCARD\nFN:Di\nEMAIL:di@exam\n ple.org\nEMAIL:bob@example.org\nEND:VCARD\n";
    using Entry = svc::PeoplePicker::Entry;
    EXPECT_EQ(svc::PeoplePicker::parseContacts(cards, svc::PeoplePicker::Kind::Email),
              (std::vector<Entry>{{"bob@example.org", "Bob Stone"}, {"bob@work.example", "Bob Stone"},
                                  {"di@example.org", "Di"}}));
}

TEST_F(TBSyncFolderScreenTest, RemoteFilesDownloadBeforeTheyAreSharedOrPlayed) {
    setPermission(15);
    // Placeholders as a poll leaves them: empty, not downloaded, with their remote address.
    auto placeholder = [&](const std::string& name) -> std::shared_ptr<MediaFile> {
        const std::string path = "Trip/" + name;
        fnd::FileManager::writeData(mirror(path), std::string_view(""), false);
        store->setExtendedAttributes(path, {{"resourceID", fnd::Value("R-" + name)},
                                            {"downloaded", fnd::Value(false)},
                                            {"uploaded", fnd::Value(true)},
                                            {"owner_udid", fnd::Value(std::string("U-other"))},
                                            {"url", fnd::Value("http://127.0.0.1:9/c/root/R-" + name)}});
        if (Video::fileExtensions().end() !=
            std::find(Video::fileExtensions().begin(), Video::fileExtensions().end(), fnd::text::pathExtension(name)))
            return std::make_shared<Video>(path, store, syncFileSystem->cacheFileStore());
        return std::make_shared<Picture>(path, store, syncFileSystem->cacheFileStore());
    };
    auto clip = placeholder("clip.avi");
    auto photo = placeholder("photo.jpg");
    ASSERT_TRUE(clip->isDownloadedOnDemand());
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        useFrame(idiom);
        auto screen = openTrip();
        // Sharing a remote video asks first; Cancel shares nothing.
        screen->doDownloadCheckForFile(clip, [] { ADD_FAILURE() << "shared before it was here"; });
        auto alert = MessageAlert::lastAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Download ?");
        EXPECT_EQ(alert->message(), "To share this file must be downloaded first");
        shot("download-alert");
        alert->dismissWithClickedButtonIndex(0, false);
        settle();
        EXPECT_FALSE(TBSyncOnDemand::isDownloading(*store, "Trip/clip.avi"));
        // A photo that is not here yet is only reported.
        screen->doDownloadCheckForFile(photo, [] { ADD_FAILURE() << "shared before it was here"; });
        ASSERT_TRUE(MessageAlert::lastAlert());
        EXPECT_EQ(MessageAlert::lastAlert()->message(), "Item has not downloaded yet");
        MessageAlert::lastAlert()->dismissWithClickedButtonIndex(0, false);
        settle();

        // Playing a video the platform player cannot stream fetches it through the store; a second
        // tap while it is on its way starts nothing more.
        screen->handOver().playVideo(clip);
        EXPECT_TRUE(TBSyncOnDemand::isDownloading(*store, "Trip/clip.avi"));
        EXPECT_EQ(ActivityMessage::currentMessage()->subMessageLabel()->text(), "Downloading");
        screen->handOver().playVideo(clip);
        EXPECT_EQ(ActivityMessage::currentMessage()->subMessageLabel()->text(), "Already downloading");
        // This address leads nowhere: the placeholder stays what it was, identity and all.
        testsupport::turnMainLoopUntil(
            [&] { return !TBSyncOnDemand::isDownloading(*store, "Trip/clip.avi"); });
        EXPECT_EQ(store->getExtendedAttribute("Trip/clip.avi", "resourceID"), fnd::Value(std::string("R-clip.avi")));
        EXPECT_TRUE(store->fileCanBeDownloadedOnDemand("Trip/clip.avi"));
        EXPECT_TRUE(DownloadManager::sharedInstance().pendingDownloads().empty()) << "never the vault's download queue";
        window.reset();
        navigation.reset();
    }
}

TEST_F(TBSyncFolderScreenTest, ARemoteVideoOfThePlayersKindStreamsFromItsAddress) {
    // A video only on the service whose kind the platform player streams goes to the player with
    // its remote address, nothing downloaded first. Only an https address on the storage's hosts
    // is taken: one a member could point at a machine of their choosing gives the player nothing.
    setPermission(15);
    const auto remoteFilm = [&](const std::string& name, const std::string& address) {
        fnd::FileManager::writeData(mirror("Trip/" + name), std::string_view(""), false);
        store->setExtendedAttributes("Trip/" + name, {{"resourceID", fnd::Value("R-" + name)},
                                                      {"downloaded", fnd::Value(false)},
                                                      {"owner_udid", fnd::Value(std::string("U-other"))},
                                                      {"url", fnd::Value(address)}});
        auto film = std::make_shared<Video>("Trip/" + name, store, syncFileSystem->cacheFileStore());
        EXPECT_TRUE(film->isDownloadedOnDemand());
        return film;
    };
    const std::string storageHost =
        fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("MorwenthStorageHost").stringValue();
    ASSERT_FALSE(storageHost.empty());
    auto film = remoteFilm("film.mp4", "https://bucket." + storageHost + "/c/film.mp4");
    auto elsewhere = remoteFilm("elsewhere.mp4", "http://192.0.2.7:8080/c/elsewhere.mp4");

    auto screen = openTrip();
    const auto playlist = MediaPlayerLaunch::playlist(film, screen->listing().files());
    ASSERT_TRUE(playlist && playlist->currentItem());
    const auto& source = playlist->currentItem()->url();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->scheme(), "https");
    EXPECT_EQ(source->host(), "bucket." + storageHost.substr(0, storageHost.find(':')));
    EXPECT_EQ(playlist->currentItem()->sourceType(), HXMediaSourceTypePlatform);
    EXPECT_FALSE(TBSyncOnDemand::isDownloading(*store, "Trip/film.mp4"));
    EXPECT_TRUE(store->fileCanBeDownloadedOnDemand("Trip/film.mp4")) << "still a placeholder";

    const auto refused = MediaPlayerLaunch::playlist(elsewhere, screen->listing().files());
    EXPECT_FALSE(refused && refused->currentItem() && refused->currentItem()->url());
    EXPECT_FALSE(TBSyncOnDemand::isDownloading(*store, "Trip/elsewhere.mp4"));
}

TEST_F(TBSyncFolderScreenTest, TheUsedUpQuotaIsSaidNotSilent) {
    setPermission(15);
    service.setQuota(email, 100, 100, 60, 40);
    TBSyncUserStateResponse state;
    state.setQuota(TBSyncQuota(100, 100, 60, 40));
    engine().syncUserState(state);
    wait();
    ASSERT_TRUE(engine().quotaExceeded());
    auto screen = openTrip();
    screen->actionAdd(nullptr);
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), "You have exceeded your Morwenth Quota");
    MessageAlert::lastAlert()->dismissWithClickedButtonIndex(0, false);
    // The picker does not open, and says why.
    auto picker = std::make_shared<TBSyncMediaShareViewController>();
    EXPECT_FALSE(picker->validateService());
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), "You have exceeded your Morwenth Quota");
    MessageAlert::lastAlert()->dismissWithClickedButtonIndex(0, false);
    // A refused add is reported after the add.
    EXPECT_FALSE(store->canAddFile("Trip/new.jpg"));
    ASSERT_TRUE(store->lastAddFileErrorMessage());
    screen->finishedAddMedia();
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), "You have exceeded your Morwenth Quota");
    // Said once: the next add that ends without asking the store (a picker cancelled) says nothing.
    MessageAlert::lastAlert()->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(store->lastAddFileErrorMessage());
    screen->finishedAddMedia();
    const auto after = MessageAlert::lastAlert();
    EXPECT_FALSE(after && after->isVisible()) << (after ? after->message() : std::string());
}

TEST_F(TBSyncFolderScreenTest, ThePickerCopiesPhotosAndVideosIntoTheChosenFolder) {
    // A second folder the user may only look at, and one they may add to.
    service.addFolder(email, "F2", "Looking");
    service.addFolder(email, "F3", "Helping");
    for (int i = 0; i < 120 && !fnd::FileManager::fileExists(mirror("Helping")); ++i) {
        clock.advance(1);
        wait();
    }
    setPermission(15);
    store->setExtendedAttribute("Looking", fnd::Value(1LL), "permission");
    store->setExtendedAttribute("Helping", fnd::Value(3LL), "permission");

    // The vault's items: two photos, a video, a folder, a photo cut short and a video too large
    // for the service.
    fnd::FileManager::createDirectory(libraryPath("Holiday/Inner"), true);
    fnd::FileManager::copyItem(makePicture("a.jpg", 64, 48), libraryPath("Holiday/a.jpg"));
    fnd::FileManager::copyItem(makePicture("b.jpg", 48, 64), libraryPath("Holiday/b.jpg"));
    {
        const auto whole =
            fnd::FileManager::contentsAtPath(libraryPath("Holiday/a.jpg")).value_or(fnd::Data{});
        ASSERT_GT(whole.size(), 200u);
        fnd::FileManager::writeData(libraryPath("Holiday/cut.jpg"), std::span(whole).first(whole.size() / 2),
                                    false);
    }
    testsupport::ClipSpec spec;
    spec.seconds = 1;
    const std::string clipPath = testsupport::makeClip(scratch(""), spec);
    ASSERT_FALSE(clipPath.empty());
    fnd::FileManager::copyItem(clipPath, libraryPath("Holiday/clip.mp4"));
    // A video that plays, made sparse past the service's limit.
    fnd::FileManager::copyItem(clipPath, libraryPath("Holiday/huge.mp4"));
    std::filesystem::resize_file(libraryPath("Holiday/huge.mp4"), (1ull << 30) + (64ull << 20));
    std::vector<std::shared_ptr<File>> items = {
        std::make_shared<Picture>("Holiday/a.jpg", library, cache),
        std::make_shared<Video>("Holiday/clip.mp4", library, cache),
        Folder::folderWithPath("Holiday/Inner", library, cache),
        std::make_shared<Picture>("Holiday/cut.jpg", library, cache),
        std::make_shared<Picture>("Holiday/b.jpg", library, cache),
        std::make_shared<Video>("Holiday/huge.mp4", library, cache),
    };
    // The single item by its display name.
    EXPECT_EQ(TBSyncMediaShareViewController::headerTitleFor({items[0]}), "Share a");
    EXPECT_EQ(TBSyncMediaShareViewController::headerTitleFor(items), "Share 6 items");

    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        useFrame(idiom);
        auto picker = std::make_shared<TBSyncMediaShareViewController>();
        picker->setShareFiles(items);
        ASSERT_TRUE(picker->validateService());
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        navigation = HXNavigationController::withRootViewController(picker);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        drainLoadingQueue();
        settle();
        std::vector<std::string> listed;
        for (const auto& folder : picker->listing().files()) listed.push_back(folder->displayName().value_or(""));
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"Helping", "Trip"})) << "View Only folders are left out";
        ASSERT_TRUE(picker->infoHeaderView());
        EXPECT_EQ(picker->infoHeaderView()->descriptionLabel()->text(), "Share 6 items");
        // As tall as its line: no empty space between it and the folders.
        const auto header = picker->infoHeaderView();
        EXPECT_EQ(header->frame().height(),
                  header->descriptionLabel()->frame().height() + FolderSelectionHeaderView::kVerticalPadding);
        EXPECT_LT(header->frame().height(), 60);
        EXPECT_EQ(picker->title(), "Select Folder");
        ASSERT_TRUE(picker->shareButton());
        EXPECT_FALSE(picker->shareButton()->isEnabled());
        // Single choice: the tag moves, and a second tap takes it off.
        auto folderNamed = [&](const std::string& name) {
            for (const auto& f : picker->listing().files())
                if (f->displayName() == name) return f;
            return std::shared_ptr<File>();
        };
        picker->multiSelectedFile(folderNamed("Helping"));
        picker->multiSelectedFile(folderNamed("Trip"));
        EXPECT_EQ(picker->selection().items().size(), 1u);
        EXPECT_TRUE(picker->shareButton()->isEnabled());
        picker->multiSelectedFile(folderNamed("Trip"));
        EXPECT_FALSE(picker->shareButton()->isEnabled());
        picker->multiSelectedFile(folderNamed("Trip"));
        settle();
        // Tagging keeps the picker's own buttons on the bar.
        EXPECT_EQ(picker->navigationItem()->rightBarButtonItem(), picker->shareButton());
        EXPECT_TRUE(picker->shareButton()->isEnabled());
        shot("picker");
        window.reset();
        navigation.reset();
    }

    // Three adds for two photos and a video; the folder is skipped, the cut photo and the huge
    // video refused, and the huge one's refusal stays with the store for the folder screen to say.
    auto& log = store->syncManager()->sync();
    const auto logsBefore = log.logFiles();
    const int copied = TBSyncMediaShareViewController::copyFiles(items, trip(), store);
    EXPECT_EQ(copied, 3);
    // The adds are written as one transaction, in the order of the items.
    std::vector<std::string> newLogs;
    for (const auto& file : log.logFiles())
        if (std::find(logsBefore.begin(), logsBefore.end(), file) == logsBefore.end()) newLogs.push_back(file);
    ASSERT_EQ(newLogs.size(), 1u);
    std::vector<std::string> added;
    for (const auto& entry : TBSync::logContentsForLogFiles(newLogs))
        added.push_back(entry["command"].stringValue() + " " + entry["params"].at(0).stringValue());
    EXPECT_EQ(added, (std::vector<std::string>{"add a.jpg", "add clip.mp4", "add b.jpg"}));
    std::vector<std::string> inside;
    for (const auto& name : store->allFilesInSubFolder("Trip").value_or(std::vector<std::string>{})) {
        // (The lists the thumbnail work rewrites meanwhile have hidden names of their own.)
        for (const char* photo : {"a.jpg", "cut.jpg", "b.jpg"})
            EXPECT_FALSE(name.starts_with("." + std::string(photo) + ".tmp-"))
                << "a copy made ahead is left: " << name;
        if (!name.starts_with(".")) inside.push_back(name);
    }
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"a.jpg", "b.jpg", "clip.mp4"}));
    for (const char* name : {"a.jpg", "b.jpg", "clip.mp4"})
        EXPECT_EQ(fnd::FileManager::contentsAtPath(mirror(std::string("Trip/") + name)),
                  fnd::FileManager::contentsAtPath(libraryPath(std::string("Holiday/") + name)))
            << name;
    EXPECT_EQ(store->lastAddFileErrorMessage(), std::optional<std::string>(TBSyncFileStore::kFileTooLargeMessage));
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Holiday/a.jpg"))) << "copies, not moves";
}

} // namespace

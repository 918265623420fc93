// Browse: a folder of three pictures seen as a grid and as a list, sorted every way the sort menu
// offers (the list reorders; the iPad's list below its button), searched in the folder and across the account, then two pictures
// picked together and moved into another folder, one copied and pasted, and one deleted.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "Classes/Browsing/UISpinnerSearchBar.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Window.h"

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/FileManager.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace journeys {

JOURNEY(Browse) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(library + "/Album");
    std::filesystem::create_directories(library + "/Boxes");
    // Each order differs from the others: by name apple, banana, cherry; by size apple (smallest),
    // cherry, banana; by date cherry (newest), apple, banana.
    struct Made {
        const char* name;
        const char* size;
        double daysAgo;
    };
    const Made pictures[] = {{"apple", "64x48", 2}, {"banana", "640x480", 3}, {"cherry", "240x180", 1}};
    const double now = fnd::Date::now().secondsSinceReference;
    for (const auto& p : pictures) {
        const std::string path = library + "/Album/" + p.name + ".jpg";
        check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i testsrc=s=" + std::string(p.size) + " -frames:v 1 -q:v 2",
                       path),
              std::string("ffmpeg made ") + p.name);
        check(fnd::FileManager::setCreationDate(path, fnd::Date::fromReference(now - p.daysAgo * 86400)),
              std::string("dated ") + p.name);
    }
    // Elsewhere in the account, a picture only a search of the whole account finds.
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=64x48 -frames:v 1", library + "/Boxes/apricot.jpg"),
          "ffmpeg made apricot");

    launch();
    unlockWith("1234");
    waitFor("Album");
    openFolder("Album");
    waitFor("3 Pictures");
    waitUntil("the grid's pictures", [&] { return firstShown<GridPhotoCell>() != nullptr; });
    step("grid");
    // The first row shows whole, below the bars.
    check(clearOfBars({firstShown<GridPhotoCell>(), firstShown<GridPhotoCell>()->bounds(), "first picture"}),
          "the grid's first row is clear of the bars");

    // The list: the names in the order they show.
    tap(pad() ? "crumb-list" : "toolbar-list");
    waitFor("apple");
    step("list");
    check(clearOfBars(find("apple")), "the list's first row is clear of the bars");
    auto order = [&] {
        std::string line;
        for (const auto& text : visibleTexts())
            if (text == "apple" || text == "banana" || text == "cherry") line += text + " ";
        return line;
    };
    auto sortBy = [&](const std::string& option, const std::string& expected) {
        tap(pad() ? "crumb-sort" : "toolbar-sort");
        // The tablet's list hangs below the bar its button is on, every option clear of it.
        if (pad())
            check(find("Name").screenRect().minY() >= find("crumb-sort", false).screenRect().maxY(),
                  "the sort list's first option lies below the bar's sort button");
        tap(option);
        waitUntil("sorted by " + option + " as " + expected, [&] { return order() == expected; }, 3);
        step("sorted-" + option);
        // The phone's sheet closes with Done, the tablet's popover with a tap beside it.
        if (pad())
            tapAt({100, 900});
        else
            tap("Done");
        waitGone(option);
    };
    check(order() == "apple banana cherry ", "the list in name order: " + order());
    sortBy("Size", "apple cherry banana ");
    sortBy("Date", "cherry apple banana ");
    sortBy("Name", "apple banana cherry ");
    // The active order chosen again runs the other way.
    sortBy("Name", "cherry banana apple ");
    sortBy("Name", "apple banana cherry ");

    // Search: in the folder, then across the account.
    swipe("apple", Direction::Down, 120);
    waitUntil("the search bar", [&] { return firstShown<UISpinnerSearchBar>() != nullptr; });
    auto bar = firstShown<UISpinnerSearchBar>();
    tap(Element{bar, bar->bounds(), "search bar"});
    step("search");
    typeText("ap");
    waitFor("1 Picture");
    step("search-folder");
    check(sees("apple") && !sees("apricot"), "the folder's search finds apple alone");
    tap("All Local");
    waitFor("apricot");
    waitFor("2 Pictures");
    step("search-account");
    tap("Cancel");
    waitGone("All Local");
    step("search-cancelled");
    // The owner goes on editing where the search was.
    waitFor(pad() ? "EDIT" : "Edit", 3);

    // Two pictures picked together go into another folder.
    tap(pad() ? "EDIT" : "Edit");
    pickRow("apple");
    pickRow("cherry");
    check(count("list-tag-on") == 2, "two rows picked");
    step("picked");
    tap("Move");
    waitFor("Moving 2 items");
    step("destination");
    tap("Boxes");
    tap("Done");
    waitUntil("apple and cherry in Boxes", [&] {
        return exists(library + "/Boxes/apple.jpg") && exists(library + "/Boxes/cherry.jpg") &&
               !exists(library + "/Album/apple.jpg");
    });
    waitGone("apple");
    check(sees("banana") && !sees("cherry"), "the album keeps banana alone");
    step("moved");

    // Copied from its share menu, then pasted into Boxes through the Add menu.
    tap(pad() ? "EDIT" : "Edit");
    pickRow("banana");
    tap("Share");
    step("share");
    // The copy is made in the background and "Copied" says it is on the pasteboard: the Add menu
    // offers Paste only from then on. The message shows for a moment only, so the touch is not
    // followed by the usual settle and the message is looked for at every tick.
    const auto copy = reach("Copy").center();
    screen().touchesDown({copy});
    clock.advance(0.05);
    screen().touchesUp();
    waitFor("Copied", 60);
    waitGone("Copy");
    tap(pad() ? "DONE" : "Done");
    if (pad()) {
        tap("LOCAL");
        waitGone("ALBUM");
    } else {
        tap("Local");
        waitFor("Photos");
    }
    openFolder("Boxes");
    waitFor("apricot");
    tap(pad() ? "crumb-add" : "toolbar-add");
    step("add-menu");
    tap("Paste");
    waitUntil("banana pasted into Boxes", [&] { return !findUnder(library + "/Boxes", "banana.jpg").empty(); });
    waitFor("banana");
    check(md5(findUnder(library + "/Boxes", "banana.jpg")) == md5(library + "/Album/banana.jpg"),
          "the pasted picture equals the copied one");
    step("pasted");
    check(!sees("USB"), "the Add menu goes once Paste is chosen");

    // Deleted with its confirmation.
    tap(pad() ? "EDIT" : "Edit");
    pickRow("apricot");
    tap("Delete");
    step("confirm-delete");
    tap("Delete");
    waitUntil("apricot gone from disk", [&] { return !exists(library + "/Boxes/apricot.jpg"); });
    waitGone("apricot");
    check(sees("apple") && sees("banana") && sees("cherry"), "the others stay");
    step("deleted");
}

} // namespace journeys

// Folders: a new folder, renamed in place, a folder inside it, the breadcrumbs down and up on
// the iPad, the root folder's backup choice in its rename panel, and a delete with its confirmation.
#include "journeys/Journey.h"

#include "Classes/Model/Folder.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/UIKit/SegmentedControl.h"

#include <algorithm>

namespace journeys {


JOURNEY(Folders) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    launch();
    unlockWith("1234");
    waitFor("Photos");
    check(pad() || (sees("Shared") && !sees("Unknown")), "the root's segments name the shared area");
    step("root");
    // The Add menu's first row makes a folder and opens its name for editing.
    tap(pad() ? "crumb-add" : "toolbar-add");
    step("add-menu");
    tap("New Folder");
    waitUntil("the new folder on disk", [&] { return exists(library + "/New Folder"); });
    step("new-folder");
    typeText(std::string(10, '\b') + "Trips\n");
    waitFor("Trips");
    waitUntil("the folder renamed on disk", [&] { return exists(library + "/Trips") && !exists(library + "/New Folder"); });
    check(!sees("New Folder"), "the old name is gone");
    step("renamed");

    // Inside it, a second folder.
    tap("Trips");
    waitFor(pad() ? "TRIPS" : "Trips");
    step("inside");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("New Folder");
    waitUntil("the inner folder on disk", [&] { return exists(library + "/Trips/New Folder"); });
    typeText(std::string(10, '\b') + "Day 1\n");
    waitUntil("the inner folder renamed on disk", [&] { return exists(library + "/Trips/Day 1"); });
    waitFor("Day 1");
    step("nested");
    tap("Day 1");
    waitFor(pad() ? "DAY 1" : "No Photos or Videos");
    step("day1");

    // Back up: the breadcrumbs on the iPad, the back buttons on the iPhone.
    if (pad()) {
        tap("TRIPS");
        waitGone("DAY 1");
        check(sees("Day 1"), "up one level the inner folder shows");
        tap("LOCAL");
        waitGone("TRIPS");
    } else {
        tap("Trips");   // the back button, titled by the folder below
        waitFor("Day 1");
        tap("Local");
        waitFor("Photos");
    }
    check(sees("Trips") && sees("Videos"), "back at the root");
    step("up");

    // On the iPad the side bar lists the folder too: the one in the grid is further right.
    auto inGrid = [&](const std::string& name) {
        auto all = findAll(name);
        check(!all.empty(), "the grid shows " + name);
        return *std::max_element(all.begin(), all.end(),
                                 [](const Element& a, const Element& b) { return a.center().x < b.center().x; });
    };

    // The backup choice of a root folder, in its rename panel: a new folder is backed up, and the
    // choice, its description and the folder's mark on disk agree both ways.
    const std::string kept = "This folder is included when the device is backed up.";
    const std::string left = "This folder stays on this device only and is left out of its backups.";
    auto backupChoice = [&] {
        const Element segments = find("Device Backup");
        auto* control = dynamic_cast<ui::SegmentedControl*>(segments.view.get());
        check(control != nullptr, "the backup choice is a segmented control");
        return control->selectedSegmentIndex();
    };
    auto openPanel = [&] {
        const Element folder = inGrid("Trips");
        waitForQuiet();
        screen().touchesDown({folder.center()});
        for (int i = 0; i < 24; ++i) clock.advance(0.05);
        screen().touchesUp();
        settle();
        tap("Edit");
        waitFor("Device Backup");
        waitForQuiet();
    };
    auto excluded = [&] {
        const auto mark = fnd::ExtendedAttributes::get(library + "/Trips", Folder::kBackupAttribute);
        return mark && mark->size() == 1 && (*mark)[0] == 1;
    };
    // The chosen segment reads as the chosen one: lit, its title standing out more than the
    // other's (a grey title on it read as a dimmed segment, and the choice as the other one).
    auto chosenStandsOut = [&](const std::string& chosen, const std::string& other) {
        const auto shot = screenshot();
        const gfx::Rect on = find(chosen).screenRect(), off = find(other).screenRect();
        return luminance(shot, on) > luminance(shot, off) + 0.2 && textContrast(shot, on) >= 7 &&
               textContrast(shot, on) > textContrast(shot, off);
    };
    openPanel();
    step("backup-choice");
    check(backupChoice() == 1 && sees(kept) && !sees(left), "a new folder reads as backed up");
    check(chosenStandsOut("Device Backup", "Not Backed Up"), "\"Device Backup\" reads as the choice");
    check(!excluded(), "a new folder carries no exclusion mark");
    tap("Not Backed Up");
    check(backupChoice() == 0 && sees(left) && !sees(kept), "the choice and its description turn together");
    typeText("\n");
    waitGone("Device Backup");
    check(excluded(), "the folder is marked out of the backup");
    openPanel();
    step("backup-choice-kept");
    check(backupChoice() == 0 && sees(left), "opened again, the panel reads as not backed up");
    check(chosenStandsOut("Not Backed Up", "Device Backup"), "\"Not Backed Up\" reads as the choice");
    typeText("\n");
    waitGone("Device Backup");

    // Edit, pick the folder, delete it and confirm.
    tap(pad() ? "EDIT" : "Edit");
    step("edit");
    tap(inGrid("Trips"));
    step("picked");
    tap("Delete");
    step("confirm");
    check(sees("Delete folder 'Trips'?"), "the delete asks first");
    tap("Delete");
    waitUntil("the folder gone from disk", [&] { return !exists(library + "/Trips"); });
    waitGone("Trips");
    check(sees("Photos") && sees("Videos"), "the other folders stay");
    tap(pad() ? "DONE" : "Done");
    step("deleted");

    // Turned sideways the root still shows its folders, nothing cut away.
    rotate(ui::DeviceOrientation::LandscapeLeft);
    waitFor("Photos");
    check(sees("Videos"), "landscape shows the folders");
    step("landscape");
    rotate(ui::DeviceOrientation::Portrait);
}

} // namespace journeys

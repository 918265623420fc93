// What a saved position restores as: areas switched off since fall back to the library root, and a
// saved folder path keeps only the folders that still exist inside the store.

#include "Classes/Frame/QNUIStatePreserver.h"
#include "External/libraries/FileManagement/FileStore.h"

#include "Classes/support/FileSystemFixture.h"

#include <gtest/gtest.h>

namespace {

using P = QNUIStatePreserver;

TEST(QNUIStatePreserverTable, AnAreaSwitchedOffSinceRestoresTheLibraryRoot) {
    struct Case {
        int saved;
        bool iCloud, streaming, syncHidden;
        int restored;
    };
    const Case cases[] = {
        {P::Library, false, false, true, P::Library},     {P::Cloud, true, false, true, P::Cloud},
        {P::Cloud, false, true, false, P::Library},       {P::Streaming, false, true, true, P::Streaming},
        {P::Streaming, true, false, false, P::Library},   {P::Conversion, false, true, true, P::Conversion},
        {P::Conversion, true, false, false, P::Library},  {P::Shared, false, false, false, P::Shared},
        {P::Shared, true, true, true, P::Library},        {7, true, true, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved " << c.saved << " iCloud " << c.iCloud << " streaming "
                                        << c.streaming << " sync hidden " << c.syncHidden);
        EXPECT_EQ(P::restoredViewType(c.saved, c.iCloud, c.streaming, c.syncHidden), c.restored);
    }
}

using QNUIStatePreserverPathTest = testsupport::FileSystemFixture;

TEST_F(QNUIStatePreserverPathTest, ASavedPathKeepsTheFoldersThatStillExistInsideTheStore) {
    auto library = FileStore::create("Media/preserved", FileStore::kLibraryLocation, true);
    library->createSubFolder("A");
    library->createSubFolder("A/B");
    library->createSubFolder("C");
    using List = std::vector<std::string>;
    struct Case {
        List saved, kept;
    };
    const Case cases[] = {
        {{"", "A", "B"}, {"A", "B"}},           // a leading "/" gives an empty first component
        {{}, {}},                               // never saved anything
        {{"", "A", "gone", "B"}, {"A"}},        // stops at the first folder deleted since
        {{"", "A", "..", "B"}, {"A", "B"}},     // never climbs out
        {{"..", "..", "C"}, {"C"}},             // nor above the store
        {{".", "A", ".", "B", ""}, {"A", "B"}}, // "." and empty components add nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.saved));
        EXPECT_EQ(P::existingFolderComponents(c.saved, library), c.kept);
    }
    EXPECT_TRUE(P::existingFolderComponents({"A"}, nullptr).empty());
}

} // namespace

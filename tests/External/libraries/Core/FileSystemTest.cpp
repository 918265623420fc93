#include "External/libraries/Core/FileSystem.h"
#include "Platform/Foundation/Sandbox.h"

#include "support/Command.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

TEST(FileSystem, SnapshotOfTheDocumentsVolumeMatchesDf) {
    testsupport::ScopedSandbox sandbox;
    FileSystem figures;
    auto df =
        testsupport::runCommand("df -B1 --output=size " +
                                testsupport::shellQuote(fnd::Sandbox::documentsDirectory()) + " | tail -n 1");
    ASSERT_EQ(df.status, 0);
    EXPECT_EQ(figures.totalBytes(), std::stoull(df.output));
    EXPECT_EQ(figures.totalKilobytes(), figures.totalBytes() / 1024);
    EXPECT_GT(figures.availableBytes(), 0u);
    EXPECT_LE(figures.availableBytes(), figures.totalBytes());
    EXPECT_EQ(figures.availableKilobytes(), figures.availableBytes() / 1024);
}

/*
 * Checks that loading a bundle reports a separate result for each way it can end, and that what
 * follows agrees with it: a repeated load, the loaded flag, the principal object and the class
 * registry. Four bundles come ready-made from the test bundle folder, and the fifth is written to
 * a scratch folder with plain text as its executable. The registry checks stand after the loop
 * because they depend on what the loads left behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Bundle.h"
#include "support/ScratchDir.h"

using namespace halden;
namespace fs = std::filesystem;

// The bundles under HALDEN_TEST_BUNDLES are real shared objects built beside the tests.
TEST(BundleLoad, EachOutcomeIsDistinct) {
    // A bundle whose executable is no shared object.
    const test::ScratchDir folder("halden-junk");
    const fs::path junk = folder / "Junk.bundle";
    folder.write("Junk.bundle/Contents/Linux/Junk", "not an ELF file");
    // CFBundleExecutable has to keep naming the file written just above, so that the load fails
    // over its contents and not over a missing file.
    folder.write("Junk.bundle/Contents/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleExecutable</key><string>Junk</string></dict></plist>)");

    const std::string dir = HALDEN_TEST_BUNDLES;
    struct Case {
        std::string path;
        Bundle::LoadResult result;
    } cases[] = {
        {dir + "/Good.bundle", Bundle::LoadResult::Loaded},
        {dir + "/NoEntry.bundle", Bundle::LoadResult::NoEntryPoint},
        {dir + "/WrongVersion.bundle", Bundle::LoadResult::WrongVersion},
        {dir + "/Refused.bundle", Bundle::LoadResult::Refused},
        {junk.string(), Bundle::LoadResult::NotLoadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto bundle = Bundle::open(c.path);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->load(), c.result) << bundle->loadError();
        EXPECT_EQ(bundle->load(), c.result);  // the first answer stays
        EXPECT_EQ(bundle->isLoaded(), c.result == Bundle::LoadResult::Loaded);
        EXPECT_EQ(bundle->createPrincipalObject() != nullptr, c.result == Bundle::LoadResult::Loaded);
    }
    // Only the bundle that loaded registered its class.
    EXPECT_TRUE(ClassRegistry::isRegistered("OrvanePde_Good"));
    EXPECT_FALSE(ClassRegistry::isRegistered("OrvanePde_Refused"));
    EXPECT_FALSE(ClassRegistry::isRegistered("OrvanePde_WrongVersion"));
}

/*
 * Checks that string lookup and the principal bundle each rely on their own registration, which
 * outlives a test unless the fixture clears it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PDE/BundleStuffInPde.h"
#include "PDE/LocalizedStringInPde.h"
#include "platform/Language.h"
#include "support/ScratchDir.h"

using namespace halden;
namespace fs = std::filesystem;

namespace {

// A bundle with an English default string table holding one key.
class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_.write("T.plugin/Contents/Resources/en.lproj/Localizable.strings",
                    R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Cancel</key><string>Cancel it</string></dict></plist>)");
        // Fixes the language to the one table on disk, so the result does not depend on the
        // machine's settings.
        Language::setPreferredLanguages({"en"});
        bundle_ = Bundle::open((root_ / "T.plugin").string());
        ASSERT_TRUE(bundle_);
    }
    void TearDown() override {
        // Left registered, the bundle would make a later test's first lookup return text instead
        // of nullopt.
        SetNSBundleForLocalizedString(nullptr);
        SetNSBundleForPrincipalBundle(nullptr);
        Language::setPreferredLanguages({});
    }
    // Declared before bundle_, so it is destroyed after the fixture's handle to the bundle inside
    // it.
    test::ScratchDir root_{"halden-registry"};
    std::shared_ptr<Bundle> bundle_;
};

}  // namespace

TEST_F(RegistryFixture, LocalizedStringNeedsARegisteredBundle) {
    EXPECT_EQ(BSLocalizedString("Cancel"), std::nullopt);
    SetNSBundleForLocalizedString(bundle_);
    EXPECT_EQ(BSLocalizedString("Cancel"), "Cancel it");
    // With a bundle registered, an unknown key comes back as itself; nullopt above means no
    // bundle.
    EXPECT_EQ(BSLocalizedString("Missing key"), "Missing key");
    // The principal bundle is a separate handle.
    EXPECT_EQ(BSPrincipalBundle(), nullptr);
    SetNSBundleForPrincipalBundle(bundle_);
    EXPECT_EQ(BSPrincipalBundle(), bundle_);
}

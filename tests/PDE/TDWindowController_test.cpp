/*
 * Checks that loading a window description leaves the application's after-load hook as the host
 * set it. Each test writes a small property list into a scratch bundle, whose one view either
 * calls the shared application's hook or throws as it awakes. Asking the controller for its window
 * runs the load. A local counter, bumped by the host's hook, then tells whether the hook ran
 * during the load and whether it works again afterwards.
 */
#include "PDE/TDWindowController.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"
#include "ui/WindowDescription.h"

namespace halden {
namespace {

// A view that calls the application's after-load hook when it awakes, as a view of a
// host's interface would; the "Throwing" kind raises instead.
struct HookCaller : ui::View {
    using View::View;
    void awakeFromNib() override { ui::Application::shared().awakeFromNib(); }
};
struct Throwing : ui::View {
    using View::View;
    void awakeFromNib() override { throw std::runtime_error("broken view"); }
};

class TDWindowControllerTest : public ::testing::Test {
protected:
    // Runs once, before the first test, because the scratch descriptions name these classes by
    // string and the names must be registered before a load meets them.
    static void SetUpTestSuite() {
        ui::WindowDescription::registerViewClass("TestHookCaller", [](const ui::Rect& f) { return std::make_shared<HookCaller>(f); });
        ui::WindowDescription::registerViewClass("TestThrowing", [](const ui::Rect& f) { return std::make_shared<Throwing>(f); });
    }
    // The hook outlives a test in the shared application, while the lambdas hold a reference to
    // the test's local counter. Clearing it prevents a call into a dead variable and lets the
    // no-hook test start with none.
    void TearDown() override { ui::Application::shared().setAfterLoadHook(nullptr); }

    // Writes a one-view description named Inline into a scratch bundle.
    std::shared_ptr<Bundle> bundleWith(const char* viewClass) {
        // One folder per process and class: ctest runs the tests of this suite in parallel.
        std::string bundle = ::testing::TempDir() + "TDWindowControllerTest-" + std::to_string(::getpid()) + "-" +
                             viewClass + ".bundle";
        std::string dir = bundle + "/Contents/Resources";
        std::string cmd = "mkdir -p '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        Value d(Dict{{"usesApplication", Value(true)},
                     {"window", Value(Dict{{"subviews", Value(Array{Value(Dict{{"class", Value(viewClass)}})})}})}});
        EXPECT_TRUE(PropertyList::writeFile(dir + "/Inline.plist", d));
        return Bundle::open(bundle);
    }
};

TEST_F(TDWindowControllerTest, HostHookDoesNothingDuringTheLoadAndIsPutBack) {
    int hostCalls = 0;
    ui::Application::shared().setAfterLoadHook([&] { ++hostCalls; });
    auto controller = std::make_shared<TDWindowController>("Inline", bundleWith("TestHookCaller"));
    ASSERT_NE(controller->window(), nullptr) << controller->loadError();
    EXPECT_EQ(hostCalls, 0) << "the view's and the description's calls reached a do-nothing hook";
    ui::Application::shared().awakeFromNib();
    EXPECT_EQ(hostCalls, 1) << "the host's hook is back";
}

TEST_F(TDWindowControllerTest, HookIsPutBackWhenTheLoadThrows) {
    int hostCalls = 0;
    ui::Application::shared().setAfterLoadHook([&] { ++hostCalls; });
    auto controller = std::make_shared<TDWindowController>("Inline", bundleWith("TestThrowing"));
    // Capture starts before window() is called, since that call does the load and logs the error.
    SystemLog::Capture log;
    EXPECT_EQ(controller->window(), nullptr) << "the exception is swallowed";
    EXPECT_EQ(controller->loadError(), "broken view");
    EXPECT_NE(log.text().find("###Error:window description \"Inline\" raised: broken view"), std::string::npos);
    // A count of exactly 1 after this direct call shows both that the hook was restored and that
    // the failed load never reached it.
    ui::Application::shared().awakeFromNib();
    EXPECT_EQ(hostCalls, 1);
}

TEST_F(TDWindowControllerTest, HostWithoutHookKeepsNone) {
    auto controller = std::make_shared<TDWindowController>("Inline", bundleWith("TestHookCaller"));
    // The load must succeed first, or the check below could pass without any hook having been
    // swapped in.
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_FALSE(ui::Application::shared().afterLoadHook());
}

}  // namespace
}  // namespace halden

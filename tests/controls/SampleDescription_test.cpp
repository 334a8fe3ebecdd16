// The sample bundle's UI description file: every control it describes builds with its
// default value, children come through the bundle's "QVPOD" file, and `halden ui tree`
// prints a built control.
#include <gtest/gtest.h>

#include "support/CliRun.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "controls/TeskUI.h"
#include "controls/TeskUITestSupport.h"
#include "platform/PropertyList.h"

namespace halden {
namespace {

const std::string kSampleFile = HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/UISetting.plist";

// Builds each listed control from its own dictionary and checks the value it starts with and how
// many child controls it found.
TEST(SampleDescription, EveryControlBuildsWithItsDefault) {
    Value file = PropertyList::readFile(kSampleFile);
    ASSERT_TRUE(file.dict());
    struct Case {
        const char* key;
        // No value at all is kept apart from an empty one: the Finishing group expects
        // std::nullopt, while text controls such as JobName expect "".
        std::optional<std::string> value;
        std::size_t children;
    };
    const Case cases[] = {
        {"DuplexMode", "None", 0},       {"PagePrintOnCenter", "False", 0}, {"ColorMode", "Auto", 0},
        {"CmykAdjustmentSpotColor", "True", 0}, {"OffsetMode", "None", 0}, {"Finishing", std::nullopt, 3},
        {"StapleMode", "None", 0},       {"Punch", "None", 1},             {"PunchHoles", "Holes2", 0},
        {"Fold", "None", 0},             {"JobName", "", 0},               {"SecurePassword", "", 0},
        {"MailAddress", "", 0},          {"PageRange", "", 0},             {"QVCopies", "1", 0},
        {"ImageShift", "0.0", 0},        {"Density", "50", 0},             {"Sharpness", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Dict* d = (*file.dict())[c.key].dict();
        // The pointer is dereferenced just below, so a key that is absent or holds no dictionary
        // has to end the test here.
        ASSERT_TRUE(d);
        // No file given: children are found through the bundle, as in a pane.
        auto control = controls_test::buildControl(*d, ui::Rect(0, 0, 400, 300));
        EXPECT_EQ(control->getStringValue(), c.value);
        EXPECT_EQ(control->childControls().size(), c.children);
        EXPECT_EQ(control->mainKeyword(), c.key);
    }
    // This control stays out of the table because its default moves with the clock: it is one hour
    // (3600 seconds) after the moment of building. The control is built before the clock is read,
    // and the 5 seconds of tolerance cover the time between the two.
    auto when = controls_test::buildControl(*(*file.dict())["ScheduledPrintTime"].dict());
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // With no value the text "0" is compared, so the check fails as a normal expectation instead
    // of throwing on an empty optional.
    EXPECT_NEAR(std::stod(when->getStringValue().value_or("0")), now + 3600, 5);
}

using halden::test::CliRun;

CliRun run(const std::string& arguments) { return halden::test::runHalden(arguments); }

TEST(SampleDescription, UiTreeCommand) {
    CliRun r = run("ui tree --description " + kSampleFile + " ImageShift --width 400 --height 120");
    ASSERT_EQ(r.exitCode, 0);
    auto out = nlohmann::json::parse(r.out);
    EXPECT_EQ(out["class"], "TeskUI");
    EXPECT_EQ(out["controlHeight"], 48);
    EXPECT_EQ(out["value"], "0.0");
    EXPECT_EQ(out["unitCode"], 3);
    EXPECT_EQ(out["increment"], 0.1);
    std::string classes;
    for (const auto& v : out["subviews"]) classes += v["class"].get<std::string>() + " ";
    // The string pins both the order and the number of the subviews; the loop leaves a space after
    // each class, hence the one at the end. The frame checked next belongs to index 3, the
    // TeskTextField.
    EXPECT_EQ(classes, "ImageView TextField TextField TeskTextField Stepper TextField ");
    EXPECT_EQ(out["subviews"][3]["frame"], nlohmann::json::parse("[126, 72, 49, 24]"));

    CliRun secure = run("ui tree --description " + kSampleFile + " SecurePassword");
    ASSERT_EQ(secure.exitCode, 0);
    // The same control returns "" from getStringValue() in the test above, so the null here comes
    // from the command's output and not from the control's value.
    EXPECT_EQ(nlohmann::json::parse(secure.out)["value"], nullptr);

    CliRun group = run("ui tree --description " + kSampleFile + " Finishing --height 300");
    ASSERT_EQ(group.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(group.out)["subviews"][2]["mainKeyword"], "StapleMode");

    // Exit code 1 stands for a key or file that cannot be found, 2 for a command line without its
    // arguments.
    EXPECT_EQ(run("ui tree --description " + kSampleFile + " NoSuchKey").exitCode, 1);
    EXPECT_EQ(run("ui tree --description /nonexistent.plist X").exitCode, 1);
    EXPECT_EQ(run("ui tree").exitCode, 2);
}

}  // namespace
}  // namespace halden

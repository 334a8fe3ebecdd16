// Property lists whose result would take more memory than the read's budget: refused
// whole, before libplist builds anything, with one line naming the setting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"
#include "support/SharedReferenceList.h"
#include "support/ScratchDir.h"

namespace halden {
namespace {

namespace fs = std::filesystem;
using test::sharedReferenceList;

// The cost of sharedReferenceList(width, length) by the reader's measure: the root, width
// arrays, width * width strings.
std::uint64_t sharedListCost(std::uint64_t width, std::uint64_t length) {
    return (1 + width + width * width) * PropertyList::kValueBytes + width * width * length;
}

TEST(PropertyListBudget, SharedReferencesCountAtEveryReference) {
    const std::string dag = sharedReferenceList(1670, 86);
    ASSERT_EQ(dag.size(), 3483u);
    for (const auto& budget : {PropertyList::descriptionBudget(), PropertyList::deviceDataBudget()}) {
        SCOPED_TRACE(budget.setting);
        std::string why;
        EXPECT_TRUE(PropertyList::parse(dag, budget, &why).isNone());
        EXPECT_EQ(why, "the property list would take more than " + std::to_string(budget.bytes) + " bytes (setting " +
                           std::string(budget.setting) + ")");
        // Without a place for the reason it goes to the system log, as one line.
        SystemLog::Capture log;
        EXPECT_TRUE(PropertyList::parse(dag, budget).isNone());
        EXPECT_EQ(log.text(), why + "\n");
    }

    // The count is exact: a small list of the same shape fits a budget of its own cost and
    // no less.
    const std::string small = sharedReferenceList(40, 86);
    const std::uint64_t cost = sharedListCost(40, 86);
    Value v = PropertyList::parse(small, {cost, "test.budget"});
    ASSERT_TRUE(v.isArray());
    ASSERT_EQ(v.array()->size(), 40u);
    EXPECT_EQ(*(*(*v.array())[39].array())[39].string(), std::string(86, 'x'));
    std::string why;
    EXPECT_TRUE(PropertyList::parse(small, {cost - 1, "test.budget"}, &why).isNone());
    EXPECT_NE(why.find("(setting test.budget)"), std::string::npos);
}

class PropertyListFileBudget : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) const { return dir_.write(name, text); }
    test::ScratchDir dir_{"halden-plist-budget"};
};

// A description of `choices` pop-up choices, each a dictionary of two strings.
std::string descriptionXml(int choices) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Tray</key><array>";
    for (int i = 0; i < choices; ++i)
        s += "<dict><key>value</key><string>Tray" + std::to_string(i) + "</string><key>title</key><string>T</string></dict>";
    return s + "</array></dict></plist>\n";
}

TEST_F(PropertyListFileBudget, DescriptionsBeyondTheConfiguredBudgetAreRefused) {
    Settings::Scoped cap(PropertyList::kDescriptionBudgetSetting, Value(4096));
    const std::string setting = " bytes (setting propertylist.maxDescriptionBytes)";
    struct Case {
        const char* name;
        std::string text;
        std::string refusal;  // after the path; empty when the file reads
    } cases[] = {
        {"a few choices", descriptionXml(5), ""},
        {"larger than the budget on disk", descriptionXml(3000), ": the file is larger than 4096" + setting},
        // 300 empty elements are 2,100 bytes on disk but 19,200 bytes of values.
        {"small on disk, many values",
         "<plist><array>" + [] {
             std::string t;
             for (int i = 0; i < 300; ++i) t += "<true/>";
             return t;
         }() + "</array></plist>",
         ": the property list would take more than 4096" + setting},
        {"binary, shared references", sharedReferenceList(100, 20), ": the property list would take more than 4096" + setting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("description.plist", c.text);
        std::string why;
        Value v = PropertyList::readFile(path, &why);
        if (c.refusal.empty()) {
            EXPECT_TRUE(v.isDict());
            EXPECT_EQ(why, "");
        } else {
            EXPECT_TRUE(v.isNone());
            EXPECT_EQ(why, path + c.refusal);
        }
    }
    // Input that is no property list at all has no reason to give.
    std::string why;
    EXPECT_TRUE(PropertyList::readFile(write("text.plist", "not a list"), &why).isNone());
    EXPECT_TRUE(PropertyList::readFile((dir_ / "missing.plist").string(), &why).isNone());
    EXPECT_EQ(why, "");
}

}  // namespace
}  // namespace halden

// The settings summary tree on a copy of the test panel bundle whose panes tree has a
// "CurrentSetting" group first: the group's entries at top level, option lines from the
// panes with the differing mark, a pane that is not loaded in grey and not selectable,
// groups opened down to a changed option, and the name column widened for long texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "panes/PanePlugInMgr.h"
#include "panes/PrintOptionTreeDataSource.h"
#include "platform/PrincipalBundle.h"
#include "platform/RunLoop.h"
#include "platform/SystemLog.h"
#include "ui/OutlineView.h"
#include "support/ScratchDir.h"

namespace halden {
namespace {

namespace fs = std::filesystem;

// "Other" after the "CurrentSetting" group is not shown; "Refusing" refuses to load.
const char kTree[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>items</key><array>
  <dict><key>itemName</key><string>CurrentSetting</string><key>items</key><array>
    <dict><key>itemName</key><string>Outer</string><key>items</key><array>
      <dict><key>itemName</key><string>Inner</string><key>items</key><array>
        <dict><key>bundleName</key><string>Multi+Color</string></dict>
      </array></dict>
      <dict><key>bundleName</key><string>Refusing</string></dict>
    </array></dict>
    <dict><key>itemName</key><string>Quiet</string><key>items</key><array>
      <dict><key>bundleName</key><string>Multi+Finish</string></dict>
    </array></dict>
  </array></dict>
  <dict><key>itemName</key><string>Other</string></dict>
</array></dict></plist>
)";

class SummaryTree : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(std::string(HALDEN_TEST_BUNDLES) + "/Panes.plugin", dir_ / "Panes.plugin", fs::copy_options::recursive);
        std::ofstream(dir_ / "Panes.plugin/Contents/Resources/PanesTree.plist") << kTree;
        auto bundle = Bundle::open((dir_ / "Panes.plugin").string());
        ASSERT_TRUE(bundle);
        SetNSBundleForPrincipalBundle(bundle);
        SetNSBundleForLocalizedString(bundle);
        SystemLog::Capture quiet;
        manager = PanePlugInMgr::createWithBundle(bundle);
        manager->loadPlugIns();
        while (manager->loadPanelView()) {
        }
        ASSERT_TRUE(manager->defaultSettings());
        outline = std::make_shared<ui::OutlineView>();
        outline->addTableColumn(std::make_shared<ui::TableColumn>("name"));
        outline->tableColumns()[0]->setWidth(100);
        source = std::make_shared<PrintOptionTreeDataSource>(manager);
        source->setOutlineViewExpandDependency(outline, false);
    }
    void TearDown() override {
        SetNSBundleForPrincipalBundle(nullptr);
        SetNSBundleForLocalizedString(nullptr);
    }
    // The shown rows, indented by level, "v" on open ones, "!" on differing ones.
    std::string rows() {
        std::string out;
        auto column = outline->tableColumns()[0].get();
        for (long r = 0; r < outline->numberOfRows(); ++r) {
            auto item = outline->itemAtRow(r);
            out += std::string(static_cast<std::size_t>(outline->levelForRow(r)) * 2, ' ');
            out += outline->objectValueForColumnRow(column, r).stringValue();
            if (column->dataCell()->image() == source->differWithDefaultIcon()) out += " !";
            if (outline->isItemExpanded(item)) out += " v";
            out += "\n";
        }
        return out;
    }
    long rowTitled(const std::string& title) {
        for (long r = 0; r < outline->numberOfRows(); ++r) {
            if (outline->objectValueForColumnRow(outline->tableColumns()[0].get(), r).stringValue() == title) return r;
        }
        return -1;
    }
    Dict values() {
        return manager->gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(false, "", false,
                                                                                                         false, "")
            .value_or(Dict{});
    }

    test::ScratchDir dir_{"halden-summary"};
    std::shared_ptr<PanePlugInMgr> manager;
    std::shared_ptr<ui::OutlineView> outline;
    std::shared_ptr<PrintOptionTreeDataSource> source;
};

TEST_F(SummaryTree, ADeepChangeOpensItsGroupsAndMarksItsLine) {
    Dict option = values();
    option.set("ColorMode", Value("Gray"));
    source->updatePrintOptionFinish(option, true);
    const std::string color = *manager->panelNameOfBundleName("Multi+Color");
    const std::string finish = *manager->panelNameOfBundleName("Multi+Finish");
    EXPECT_EQ(rows(),
              "Outer v\n"
              "  Inner v\n"
              "    " + color + " v\n"
              "      Color Mode: Greyscale !\n"
              "  Refusing\n"
              "Quiet\n");
    // The unchanged group holds its pane, closed.
    outline->expandItem(outline->itemAtRow(rowTitled("Quiet")));
    outline->expandItem(outline->itemAtRow(rowTitled(finish)));
    // StapleMode is no PPD option: its keywords stand in for the aliases.
    EXPECT_NE(rows().find("  " + finish + " v\n    StapleMode: None\n"), std::string::npos) << rows();

    // Back to the defaults: nothing differs, every group closes.
    source->updatePrintOptionFinish(values(), true);
    EXPECT_EQ(rows(), "Outer\nQuiet\n");
}

TEST_F(SummaryTree, APaneThatIsNotLoadedIsGreyAndCannotBeSelected) {
    source->updatePrintOptionFinish(values(), true);
    outline->expandItem(outline->itemAtRow(rowTitled("Outer")));
    long refusing = rowTitled("Refusing");
    ASSERT_GE(refusing, 0) << rows();
    auto column = outline->tableColumns()[0];
    outline->objectValueForColumnRow(column.get(), refusing);
    EXPECT_EQ(column->dataCell()->textColor(), ui::Color::systemColor("grayColor"));
    EXPECT_EQ(column->dataCell()->image(), source->folderIcon());
    EXPECT_FALSE(outline->clickRow(refusing));
    long inner = rowTitled("Inner");
    outline->objectValueForColumnRow(column.get(), inner);
    EXPECT_EQ(column->dataCell()->textColor(), std::nullopt);
    EXPECT_TRUE(outline->clickRow(inner));

    // The same tree as nested values.
    Value tree = source->summaryTree();
    ASSERT_TRUE(tree.array());
    ASSERT_EQ(tree.array()->size(), 2u);
    const Value& outer = (*tree.array())[0];
    EXPECT_EQ(outer["text"], Value("Outer"));
    const Value& grey = (*outer["items"].array())[1];
    EXPECT_EQ(grey["text"], Value("Refusing"));
    EXPECT_EQ(grey["grey"], Value(true));
    EXPECT_EQ(grey["selectable"], Value(false));
    EXPECT_EQ(PrintOptionTreeDataSource::summaryTreeOfPrintOption(manager, values()), tree);
}

TEST_F(SummaryTree, ALongTextWidensTheNameColumn) {
    Dict option = values();
    option.set("ColorMode", Value("Gray"));
    source->updatePrintOptionFinish(option, true);
    auto column = outline->tableColumns()[0];
    column->setWidth(40);
    long line = rowTitled("Color Mode: Greyscale");  // asks every row's text
    ASSERT_GE(line, 0);
    const double level = static_cast<double>(outline->levelForRow(line));
    const double expected = column->dataCell()->font().sizeOfString("Color Mode: Greyscale").width +
                            level * outline->indentationPerLevel() + 20 + 40;
    // Rows are asked in order and the deepest one is the widest here.
    EXPECT_EQ(column->width(), expected);
    EXPECT_EQ(column->maxWidth(), expected);
    while (RunLoop::main().runOnce(RunLoop::kDefaultMode)) {
    }
}

}  // namespace
}  // namespace halden

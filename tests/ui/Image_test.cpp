/*
 * Loads pictures from paths and from a bundle, and looks up icons by file type or by path. A
 * failed load is a null pointer rather than an exception, so the tests compare with null before
 * they use a result. The expected values rest on the files in the test data folder.
 */
#include "ui/Image.h"

#include <gtest/gtest.h>

#include "platform/Bundle.h"

namespace halden::ui {
namespace {

TEST(ImageTest, PngSizeComesFromTheHeaderAndAnythingElseGivesNoImage) {
    const std::string dir = HALDEN_TEST_DATA "/ui/Dialogs.bundle/Contents/Resources/";
    struct Case {
        const char* name;
        std::string path;
        std::optional<Size> size;
    };
    // The folder case passes the directory itself, which exists but cannot be read as a picture.
    const Case cases[] = {
        {"png", dir + "Icon.png", Size{48, 12}},
        {"not a png", dir + "NotAnImage.png", std::nullopt},
        {"missing file", dir + "Missing.png", std::nullopt},
        {"folder", dir, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image::fromFile(c.path);
        EXPECT_EQ(image != nullptr, c.size.has_value());
        // EXPECT_EQ does not stop the test, so this guard keeps a null image from being
        // dereferenced.
        if (image) {
            EXPECT_EQ(image->size(), *c.size);
        }
    }
    auto bundle = Bundle::open(HALDEN_TEST_DATA "/ui/Dialogs.bundle");
    auto icon = Image::fromBundle(bundle.get(), "Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name(), "Icon");
    EXPECT_EQ(icon->drawnAtSize(Size{16, 16})->size(), (Size{16, 16}));
    EXPECT_EQ(Image::fromBundle(nullptr, "Icon"), nullptr);
}

TEST(ImageTest, FileTypeIconsAreSharedPerCode) {
    // These compare pointers: asking twice for one code gives the same object, not an equal copy.
    EXPECT_EQ(Image::iconForFileType("docu"), Image::iconForFileType("docu"));
    EXPECT_NE(Image::iconForFileType("docu"), Image::iconForFileType("unfs"));
    EXPECT_EQ(Image::iconForFileType("note")->size(), (Size{32, 32}));
    EXPECT_EQ(Image::iconForFile(HALDEN_TEST_DATA)->name(), "icon:fldr");
    EXPECT_EQ(Image::iconForFile(HALDEN_TEST_DATA "/nothing-here"), nullptr);
}

}  // namespace
}  // namespace halden::ui

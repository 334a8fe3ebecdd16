// Image: a named picture of a size in points. The headless layer keeps what callers ask
// of images (their size, their source, icons by file type) and draws nothing: a PNG
// file's size is read from its header, and drawing into a new image of another size
// gives an image of that size from the same source.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Geometry.h"

namespace halden {
class Bundle;
}

namespace halden::ui {

class Image {
public:
    Image(std::string name, Size size, std::string path = "");

    // The image of a PNG file; null when the file is missing or is no PNG.
    static std::shared_ptr<Image> fromFile(const std::string& path);
    // The bundle's resource name.type as an image (type "png" when empty); null when
    // either is missing.
    static std::shared_ptr<Image> fromBundle(const Bundle* bundle, const std::string& name,
                                             const std::string& type = "png");
    // The system's icon for a four-character file type code ("docu", "unfs", "note",
    // "fldr"), 32 by 32 points; the same icon object for the same code.
    static std::shared_ptr<Image> iconForFileType(const std::string& typeCode);
    // The system's icon for an existing file or folder (a folder or a document icon);
    // null when nothing is at the path.
    static std::shared_ptr<Image> iconForFile(const std::string& path);

    // The size of a PNG image read from its IHDR chunk; nullopt for anything else.
    static std::optional<Size> pngSize(const std::string& path);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    // A new image of the given size showing this one (drawn source-over, full opacity).
    std::shared_ptr<Image> drawnAtSize(Size size) const;

private:
    std::string name_;
    Size size_;
    std::string path_;
};

}  // namespace halden::ui

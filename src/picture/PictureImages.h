#pragma once
// The picture image cache: images by (file name, columns, rows), each the whole
// image and its cells. A file is dropped, with every grid it was cut into, when
// the last picture that uses it lets it go. Separate from the map's graphic
// cache, so pictures survive map changes.
#include "text/SplitGraphic.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kit {
class Kit;
}
namespace core {
class ErrorReporter;
}

namespace picture {

class PictureImages {
public:
    PictureImages(kit::Kit& kit, core::ErrorReporter& errors) : kit_(kit), errors_(errors) {}
    ~PictureImages() { clear(); }
    PictureImages(const PictureImages&) = delete;
    PictureImages& operator=(const PictureImages&) = delete;

    // The image cut `columns` x `rows` (both at least 1), loaded on first use;
    // nothing when the file is missing (reported, unless the name is empty or
    // "<<ERROR>>") or cannot be decoded. A grid finer than the image's pixels is
    // reported and becomes 1 x 1; `columns` and `rows` then say so.
    const text::SplitGraphic* get(std::string_view name, int* columns, int* rows);
    // Drops every grid of the file.
    void release(std::string_view name);
    void clear();
    size_t size() const { return entries_.size(); }
    // The file name of every entry (one per grid), in key order.
    std::vector<std::string> names() const;

private:
    using Key = std::tuple<std::string, int, int>;
    kit::Kit& kit_;
    core::ErrorReporter& errors_;
    std::map<Key, text::SplitGraphic> entries_;
};

} // namespace picture

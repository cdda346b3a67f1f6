// Save files: the body reader on any bytes, with and without the container's
// mask. Whatever it accepts must write back to bytes it reads the same way.
#include "data/MaskedContainer.h"
#include "save/SaveFormat.h"

#include <cstdlib>

namespace {

bool readBody(const std::vector<uint8_t>& image, size_t at, save::SaveData& out, std::string& title) {
    data::DataReader r(image);
    r.seek(at);
    int version = 0;
    return r.ok() && save::readSaveHeader(r, title, version) && save::readSaveSections(r, version, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    save::SaveData plain;
    std::string title;
    if (readBody(image, 0, plain, title)) {
        const std::vector<uint8_t> once = save::writeSaveBody(plain, title);
        save::SaveData again;
        std::string title2;
        if (!readBody(once, 0, again, title2) || save::writeSaveBody(again, title2) != once) std::abort();
    }
    // The same bytes as a whole file: unmasked from the header on.
    data::unmaskBody(data::FileKind::Save, image);
    save::SaveData masked;
    readBody(image, 20, masked, title);
    return 0;
}

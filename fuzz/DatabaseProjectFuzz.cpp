// Database ".project" images, with and without the item extras, and the names
// derived from them.
#include "data/DatabaseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    data::Database db;
    // The first byte chooses the version whose layout is read.
    db.versionMarker = (data[0] & 1) ? data::kDbMarkerNew : data::kDbMarkerOld;
    const std::vector<uint8_t> image(data + 1, data + size);
    data::parseDatabaseProject(db, image);
    // A values half of types with every name mode over a few entries.
    db.types.resize(db.definitions.size() < 16 ? db.definitions.size() : 16);
    for (size_t t = 0; t < db.types.size(); ++t) db.types[t].nameMode = (int)(t % 4 == 3 ? 10001 : t % 3);
    db.buildNameIndex();
    for (int t = -1; t <= db.typeCount(); ++t)
        for (int e = -1; e <= 3; ++e) db.entryName(t, e);
    data::Database again;
    again.versionMarker = db.versionMarker;
    data::parseDatabaseProject(again, data::writeDatabaseProject(db));
    return 0;
}

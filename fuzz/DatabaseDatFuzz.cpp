// Database ".dat" images, then everything a script can ask of what was read.
#include "core/ErrorReporter.h"
#include "data/DatabaseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    data::Database db;
    data::parseDatabaseDat(db, std::vector<uint8_t>(data, data + size));
    core::SilentErrors errors;
    db.buildNameIndex();
    data::addTemporarySoundEntries(db, errors);
    for (int t = -1; t <= db.typeCount() && t < 8; ++t) {
        for (int e = -1; e <= 3; ++e)
            for (int i = -1; i <= 3; ++i) {
                db.readIntCell(t, e, i, errors);
                db.readStringCell(t, e, i, errors);
                db.writeIntCell(t, e, i, 1);
                db.writeStringCell(t, e, i, "x");
                db.entryName(t, e);
            }
        db.setEntryCount(t, 5, errors);
        db.resetEntry(t, 2, errors);
    }
    // What was read writes back and reads again.
    data::Database again;
    data::parseDatabaseDat(again, data::writeDatabaseDat(db, 1));
    return 0;
}

// `Game --check`: the data files read through their own readers in the order
// the start-up and the play cycle read them, then every file they refer to.
#include "shell/GameCheck.h"

#include "data/CommonEvent.h"
#include "data/DataFolder.h"
#include "data/DatabaseFile.h"
#include "data/GameInfo.h"
#include "data/MapData.h"
#include "data/TileSet.h"
#include "kit/Encoding.h"
#include "kit/Kit.h"
#include "shell/GameCheckRun.h"
#include "shell/Runtime.h"
#include "text/IconTable.h"

namespace shell {
namespace check {
namespace {

// No window and no devices; message boxes are kept by the kit, not shown.
class QuietBackend final : public kit::Backend {
public:
    // Every window call does nothing; pump returns true, the usable screen reads as 640 by 480 at
    // magnification 1.0, and any message box answers 1.
    bool headless() const override { return true; }
    bool open(const kit::WindowSettings&) override { return true; }
    void close() override {}
    bool pump(kit::DeviceState&) override { return true; }
    void present(const uint32_t*) override {}
    void setTitle(const std::string&) override {}
    void setWindowed(bool) override {}
    void setMagnification(double) override {}
    double magnification() const override { return 1.0; }
    void usableScreenSize(int* w, int* h) const override {
        *w = 640;
        *h = 480;
    }
    void setMouseCursorVisible(bool) override {}
    void setMousePos(int, int) override {}
    int messageBox(const std::string&, const std::string&, bool) override { return 1; }
};

std::string utf8(std::string_view cp932) { return kit::cp932ToUtf8(cp932); }

// A place naming a system database cell: the file is the system database's .dat path and `where`
// names the type and the entry.
Place systemCell(int type, int entry) {
    Place p;
    p.file = utf8(data::dataPath(data::kSystemDatabase)) + ".dat";
    p.where = "ｼｽﾃﾑDBﾀｲﾌﾟ" + std::to_string(type) + "-" + std::to_string(entry);
    return p;
}

// Game.dat is read first because its archive key opens the archives that later files may be read
// from.
void checkDataFiles(CheckRun& run, data::GameInfo& info) {
    kit::Kit& kit = run.kit();
    run.lookUp("Game.dat", {});
    if (run.read("Game.dat", [&] { return info.load(kit) == data::GameInfo::LoadResult::Ok; })) {
        // The archives open with the key of Game.dat, as at start-up.
        using State = kit::FileLayer::ArchiveReport::State;
        for (const auto& a : kit.files().enableArchives("zolt", info.archiveKey())) {
            if (a.state == State::Damaged)
                run.addFinding(Problem::Damaged, kit::utf8ToCp932(a.name), "the archive cannot be read", nullptr);
            if (a.state == State::WrongKey)
                run.addFinding(Problem::Damaged, kit::utf8ToCp932(a.name), "the archive key of Game.dat does not open it",
                               nullptr);
        }
    }

    data::Databases dbs;
    for (auto [db, base] : {std::pair<data::Database*, std::string_view>{&dbs.system, data::kSystemDatabase},
                            {&dbs.user, data::kUserDatabase},
                            {&dbs.changeable, data::kChangeableDatabase}}) {
        const std::string dat = data::dataPath(base) + ".dat", project = data::dataPath(base) + ".project";
        // The non-short-circuit & runs both lookups even when the .dat is missing; the database is
        // read only when both files are there.
        const bool there = run.lookUp(dat, {}) & run.lookUp(project, {});
        // The bindings are copied into the lambda (not every compiler captures them).
        auto load = [&, db = db, base = base] { return data::loadDatabase(*db, base, kit, run.errors) == data::DbLoad::Ok; };
        if (there) run.read(dat, load);
    }

    const std::string commonFile = data::dataPath(data::kCommonEventFile);
    data::CommonEventList common;
    // The collector gets the list even when the file is missing, in which case the list is empty.
    if (run.lookUp(commonFile, {})) run.read(commonFile, [&] { return data::loadCommonEvents(kit, run.errors, common); });
    run.collector.commonEvents(common, utf8(commonFile), 0);

    const std::string tileSetFile = data::dataPath(data::kTileSetFile);
    std::vector<data::TileSet> sets;
    int format = 0;
    if (run.lookUp(tileSetFile, {})) run.read(tileSetFile, [&] { return data::loadTileSets(kit, run.errors, sets, format); });
    run.collector.tileSets(sets, utf8(tileSetFile));

    data::Database& system = dbs.system;
    run.collector.systemLists(system, systemCell(0, 0).file);

    // The icons of message texts: from the icon list when there is one, else the folder's.
    const std::string iconList = "Data\\BasicData\\EncodedIconList.xxxxx";
    for (const std::string& name : text::IconTable::fileNames(kit)) {
        // A file name that numberOf rejects with a negative number is not an icon and is skipped.
        const int n = text::IconTable::numberOf(name);
        if (n < 0) continue;
        Place p;
        // The place names the icon list when the file layer reports a size for it, and the folder
        // otherwise.
        p.file = kit.files().size(iconList) >= 0 ? utf8(iconList) : "Data\\BasicData";
        p.where = "icon" + std::to_string(n);
        run.collector.references.push_back({"Data\\BasicData\\" + name, FileKind::Image, p});
    }

    // Every map of the map list (system database type 0, item 0 the file).
    core::SilentErrors quiet;
    // One flag per map-list entry, indexed by map number: true when the entry names a file, even
    // if that file then fails the lookup or the read.
    std::vector<bool> listed;
    // The list is walked only when type 0 exists and its item 0 holds strings; otherwise listed
    // stays empty and every target is reported missing.
    if (system.typeCount() > 0 && system.itemCount(0) > 0 && system.itemKind(0, 0) == data::kDbString)
        for (int m = 0; m < system.entryCount(0); ++m) {
            // quiet swallows cell read errors, and a missing cell counts as an empty name.
            const std::string name = system.hasCell(0, m, 0) ? system.readStringCell(0, m, 0, quiet) : std::string();
            listed.push_back(!name.empty());
            if (name.empty()) continue;
            const std::string path = data::dataPath(name);
            const Place listedAt = systemCell(0, m);
            if (!run.lookUp(path, listedAt)) continue;
            data::MapData map;
            // A map that fails to read is not passed to the collector.
            if (run.read(path, [&] { return data::loadMapFile(kit, run.errors, map, name); }, &listedAt))
                run.collector.mapEvents(map, utf8(path));
        }
    // The start map (type 7) and the maps that transfers name must be in the list.
    std::vector<Transfer> targets = run.collector.transfers;
    // The start map goes first, so it is checked before the transfer targets.
    if (system.hasCell(7, 0, 0) && system.itemKind(7, 0) == data::kDbInteger)
        targets.insert(targets.begin(), Transfer{system.readIntCell(7, 0, 0, quiet), systemCell(7, 0)});
    // With three entries of which entry 1 is empty, targets 1, 3 and -1 are each reported missing,
    // while 0 and 2 pass.
    for (const Transfer& t : targets)
        if (t.map < 0 || t.map >= (int)listed.size() || !listed[(size_t)t.map])
            run.addFinding(Problem::Missing, kit::utf8ToCp932("map " + std::to_string(t.map)),
                           "the map list has no file for it", &t.place);
}

} // namespace
} // namespace check

int checkGame(const CheckOptions& options, std::FILE* out, std::FILE* progress) {
    check::Report report;
    report.folder = options.folder;
    kit::KitOptions ko;
    ko.gameFolder = options.folder;
    ko.headless = true;
    std::string error;
    // A headless kit on the quiet backend with a virtual clock starting at 0, so the check opens
    // no window.
    auto kit = kit::Kit::create(ko, std::make_unique<check::QuietBackend>(), std::make_unique<kit::VirtualClock>(0), &error);
    // A folder the kit cannot open, or one without Game.dat, is reported as not a game and nothing
    // else is read.
    if (!kit) {
        report.notAGame = true;
        report.notAGameReason = "there is no such folder";
    } else if (kit->files().size("Game.dat") < 0) {
        report.notAGame = true;
        report.notAGameReason = "it has no Game.dat";
    } else {
        Runtime::registerFonts(*kit);
        check::CheckRun run(*kit, report, progress);
        data::GameInfo info;
        check::checkDataFiles(run, info);
        // References are checked only after every data file has added its own.
        run.checkReferences();
        std::vector<std::string> fonts;
        // The four font names of Game.dat go to noteDifferences; if Game.dat failed to load, they
        // are whatever an unloaded GameInfo returns.
        for (int i = 0; i < 4; ++i) fonts.push_back(info.text(data::GameInfo::Font1 + i));
        run.noteDifferences(fonts);
        kit->fonts().unregisterFontFiles();
    }
    const std::string text = options.json ? check::reportJson(report) : check::reportText(report);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    // The exit status comes from the report, also when the folder is not a game.
    return check::exitStatusOf(report);
}

} // namespace shell

/*
 * Walks the data models the readers filled and turns each file name they carry into a Reference:
 * the path the loader would open, its kind, and the place it came from. tileSets, systemLists,
 * mapEvents and commonEvents build the place text and pass command lists to commands, which
 * numbers the lines and sends each one to command. command sorts each command into one of several
 * outcomes: a file reference, a name computed at run time, a speech or internet-access use, a hero
 * transfer, or a text file the script writes. Names holding value codes are expanded against
 * NoValues, and any value read marks the name as computed. pathKey gives the folded key under
 * which the checker looks up each file once.
 */
#include "shell/GameCheckReferences.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "event/CommandFiles.h"
#include "kit/Encoding.h"
#include "kit/GameFolder.h"
#include "picture/PictureCommand.h"
#include "shell/SoundCommands.h"
#include "text/TextExpander.h"
#include "text/TextValues.h"

namespace shell::check {
namespace {

// These codes are matched directly, before the shared helpers for sound, transfer and file
// commands are tried.
constexpr int32_t kPictureCommand = 150;
constexpr int32_t kSpeechCommand = 141;
constexpr int32_t kInternetAccessCommand = 260;

// Values as a game that is not running has them: none. Whoever asks for one
// makes the text depend on the running game.
class NoValues final : public text::TextValues {
public:
    // Each read answers zero or an empty string and sets `asked`. fixedText uses that flag to tell
    // a name fixed in the data from one that depends on game values. Writes and map selection are
    // ignored.
    bool asked = false;
    int32_t readInt(int32_t) override {
        asked = true;
        return 0;
    }
    void writeInt(int32_t, int32_t) override {}
    std::string readString(int32_t) override {
        asked = true;
        return {};
    }
    void selectMap(int) override {}
};

// Integer arguments of a picture command are values too; only its text tells.
class PictureNameValues final : public picture::CommandValues {
public:
    // Integer reads answer 0 without setting the flag, because a picture's integer arguments are
    // read as values anyway. Only a string read shows that the name comes from a place.
    bool nameFromPlace = false;
    int32_t readInt(int32_t) override { return 0; }
    std::string readString(int32_t) override {
        nameFromPlace = true;
        return {};
    }
    std::string expand(std::string_view text) override { return std::string(text); }
};

std::string utf8(const std::string& cp932) { return kit::cp932ToUtf8(cp932); }

Place systemCell(const std::string& file, int type, int entry) {
    Place p;
    p.file = file;
    p.where = "ｼｽﾃﾑDBﾀｲﾌﾟ" + std::to_string(type) + "-" + std::to_string(entry);
    return p;
}

} // namespace

std::string dataFile(const std::string& name) { return "Data\\" + name; }

// Two spellings that differ only in case or in "\" versus "/" give the same key, for example
// "Data\X.png" and "data/x.png".
std::string pathKey(const std::string& cp932Path) {
    std::string s = kit::foldCase(kit::cp932ToUtf8(cp932Path));
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

void ReferenceCollector::add(const std::string& path, FileKind kind, const Place& place) {
    references.push_back({path, kind, place});
}

void ReferenceCollector::tileSets(const std::vector<data::TileSet>& sets, const std::string& file) {
    for (size_t s = 0; s < sets.size(); ++s)
        for (size_t i = 0; i < sets[s].images.size(); ++i) {
            // Empty image slots are skipped. The place numbers both the set and the slot from 0.
            if (sets[s].images[i].empty()) continue;
            Place p;
            p.file = file;
            p.where = "タイルセット" + std::to_string(s) + " 画像" + std::to_string(i);
            add(dataFile(sets[s].images[i]), FileKind::Image, p);
        }
}

void ReferenceCollector::systemLists(data::Database& system, const std::string& file) {
    core::SilentErrors quiet;
    // 1 BGM, 2 BGS, 3 SE; 8 character graphics, 9 shadows, 10 window graphics,
    // 11 transition rules, 13 panoramas and fogs.
    for (int type : {1, 2, 3, 8, 9, 10, 11, 13}) {
        // A type is skipped if the database lacks it, it has no items, or its item 0 is not a
        // string. Types 1 to 3 give sounds, and the rest give images.
        if (type >= system.typeCount() || system.itemCount(type) < 1 || system.itemKind(type, 0) != data::kDbString)
            continue;
        for (int e = 0; e < system.entryCount(type); ++e) {
            if (!system.hasCell(type, e, 0)) continue;
            const std::string name = system.readStringCell(type, e, 0, quiet);
            if (!name.empty()) add(dataFile(name), type <= 3 ? FileKind::Sound : FileKind::Image, systemCell(file, type, e));
        }
    }
}

void ReferenceCollector::mapEvents(const data::MapData& map, const std::string& file) {
    for (const data::MapEvent& e : map.events)
        for (size_t k = 0; k < e.pages.size(); ++k) {
            const data::EventPage& page = e.pages[k];
            Place p;
            p.file = file;
            p.mapEvent = e.number;
            // The place numbers pages from 1, while k counts them from 0.
            p.page = (int)k + 1;
            p.where = "マップEv " + std::to_string(e.number) + " ページ" + std::to_string(p.page);
            // Only a page whose tileGraphic is -1 and that names a graphic file gets an image
            // reference. Its commands are collected either way.
            if (page.tileGraphic == -1 && !page.graphicFile.empty())
                add(dataFile(page.graphicFile), FileKind::Image, p);
            commands(page.commands, p);
        }
}

void ReferenceCollector::commonEvents(const data::CommonEventList& list, const std::string& file, int firstNumber) {
    for (size_t i = 0; i < list.size(); ++i) {
        Place p;
        p.file = file;
        p.commonEvent = firstNumber + (int)i;
        p.where = "コモンEv " + std::to_string(p.commonEvent);
        commands(list[i].commands, p);
    }
}

void ReferenceCollector::commands(const data::CommandList& list, const Place& base) {
    for (size_t i = 0; i < list.size(); ++i) {
        Place at = base;
        at.line = (int)i;
        // The line index counts from 0 and is appended as "行" plus the index, after a space unless
        // `where` is empty.
        at.where += (at.where.empty() ? "" : " ") + std::string("行") + std::to_string(i);
        command(list[i], at);
    }
}

// The expanded text is written to `out` in every case. The return value says whether that text can
// be trusted as the name the game will use.
bool ReferenceCollector::fixedText(const std::string& textIn, std::string* out) {
    NoValues values;
    core::SilentErrors quiet;
    text::ExpandOptions o;
    o.valuesOnly = true;
    *out = text::restoreEscapes(text::expandText(textIn, o, text::ExpandEnv{values, quiet}));
    return !values.asked;
}

void ReferenceCollector::command(const data::EventCommand& c, const Place& at) {
    switch (c.code()) {
        case kPictureCommand: {
            PictureNameValues values;
            const picture::PictureCommand pc = picture::decodePictureCommand(c, values);
            // Only the Show operation makes a reference.
            if (pc.op != picture::PictureCommand::Op::Show) return;
            const int source = pc.request.source;
            // A name read from a place is listed as computed whatever the source. Otherwise only
            // sources 0 and 3 with a non-empty name add an image.
            if (values.nameFromPlace) computed.push_back({"picture", at});
            else if ((source == 0 || source == 3) && !pc.request.name.empty())
                add(dataFile(pc.request.name), FileKind::Image, at);
            return;
        }
        case kSpeechCommand: speech.push_back(at); return;
        case kInternetAccessCommand: internet.push_back(at); return;
        default: break;
    }
    // If expanding the command's text reads a value, the name is computed. Otherwise an empty name
    // from soundFileOfText means the command plays no file.
    if (auto sound = soundCommandFile(c)) {
        std::string text;
        if (!fixedText(sound->text, &text)) computed.push_back({"sound", at});
        else if (const std::string name = soundFileOfText(text); !name.empty())
            add(dataFile(name), FileKind::Sound, at);
        return;
    }
    if (auto target = event::heroTransferTarget(c)) {
        if (target->literal) transfers.push_back({target->map, at});
        else computed.push_back({"map", at});
        return;
    }
    // The three helpers are tried in turn, and the first that recognises the command is used.
    std::optional<event::CommandFile> f = event::stringOperationFile(c);
    if (!f) f = event::callByNameFile(c);
    if (!f) f = event::partyGraphicFile(c);
    if (!f) return;
    using Use = event::CommandFile::Use;
    const char* what = f->use == Use::CommonFile ? "common event" : f->use == Use::CharacterGraphic ? "character graphic"
                                                                                                 : "text";
    std::string name = f->text;
    // When valueCodes is false, the raw text is used as the name. A computed name for a file the
    // script writes is not listed, since nothing needs to exist for it.
    if (f->fromPlace || (f->valueCodes && !fixedText(f->text, &name))) {
        if (f->use != Use::WriteText) computed.push_back({what, at});
        return;
    }
    if (name.empty()) return;
    switch (f->use) {
        case Use::ReadText: add(name, FileKind::TextFile, at); break;
        // Only the key is recorded, and checkReferences uses it to skip reads of that file.
        case Use::WriteText: writtenTexts.insert(pathKey(name)); break;
        case Use::ListFolder: break;  // a folder that is not there lists nothing
        case Use::CommonFile:
            // With its value codes filled in, the name may call an event rather than load a file.
            if (name.find(".common") != std::string::npos) add(name, FileKind::CommonFile, at);
            break;
        case Use::CharacterGraphic: add(dataFile(name), FileKind::Image, at); break;
    }
}

} // namespace shell::check

// The files of a game check: each looked up through the player's file layer
// and decoded by the kit's own image and sound decoders.
#include "data/CommonEvent.h"
#include "kit/Encoding.h"
#include "kit/ImageFile.h"
#include "kit/audio/MidiSynth.h"
#include "kit/audio/SoundCheck.h"
#include "kit/audio/SpeechSynth.h"
#include "shell/GameCheckRun.h"

namespace shell::check {
namespace {

// One line, whatever the message held.
std::string oneLine(std::string s) {
    // Carriage returns are dropped, and each line break becomes at most one space, so "a\r\nb\n"
    // becomes "a b ". The trailing space is then trimmed, leaving "a b". A break at the very start
    // adds nothing, because out is still empty.
    std::string out;
    for (char c : s) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

} // namespace

// Each non-empty part is decoded from CP932 to UTF-8 and joined to the others with one space. The
// result is kept as an entry of `lines`, and nothing is shown.
void RecordedErrors::showErrorScreen(std::string_view message, std::string_view location, std::string_view detail) {
    std::string s;
    for (std::string_view part : {message, location, detail})
        if (!part.empty()) s += (s.empty() ? "" : " ") + kit::cp932ToUtf8(part);
    lines.push_back(s);
}

CheckRun::CheckRun(kit::Kit& kit, Report& report, std::FILE* progress)
    : kit_(kit), report_(report), progress_(progress), start_(std::chrono::steady_clock::now()) {}

// The finding is indexed under the folded path key, so later references to the same file can
// append their places to it.
void CheckRun::addFinding(Problem p, const std::string& path, const std::string& detail, const Place* from) {
    Finding f;
    f.problem = p;
    f.file = kit::cp932ToUtf8(path);
    f.detail = oneLine(detail);
    if (from) f.places.push_back(*from);
    // This must run before the push_back, while size() still equals the index the new finding will
    // take.
    findings_[pathKey(path)].push_back(report_.findings.size());
    report_.findings.push_back(std::move(f));
}

// Each key is checked once. A repeat lookup returns the cached answer and only appends the new
// place to the findings already made for that file. A first lookup counts the file and asks the
// file layer where it comes from. For a loose file it also warns about a different spelling, or
// about an archive that does not hold the file.
bool CheckRun::lookUp(const std::string& path, const Place& from) {
    const std::string key = pathKey(path);
    // A place with an empty file name means the caller has none. Findings made here then carry no
    // place, and checkReferences fills one in.
    const bool hasPlace = !from.file.empty();
    if (auto it = found_.find(key); it != found_.end()) {
        if (hasPlace)
            for (size_t i : findings_[key]) report_.findings[i].places.push_back(from);
        return it->second;
    }
    ++report_.filesChecked;
    const Place* at = hasPlace ? &from : nullptr;
    using Origin = kit::FileLayer::Origin;
    const Origin origin = kit_.files().origin(path);
    // The answer is cached before any finding is added, so a missing file is also answered from
    // the cache afterwards.
    found_[key] = origin != Origin::Missing;
    if (origin == Origin::Missing) {
        addFinding(Problem::Missing, path, "", at);
        return false;
    }
    // A file served from an archive has no folder spelling to compare, so it raises no warnings.
    if (origin == Origin::Packed) return true;
    if (auto spelling = kit_.folder().spelling(path)) {
        // A name stored in CP932 bytes is reported in preference to a case difference, and at most
        // one spelling warning is made.
        if (spelling->cp932Bytes)
            addFinding(Problem::OtherEncoding, path, "found as " + spelling->text + " (its name stored in CP932 bytes)", at);
        else if (spelling->otherCase)
            addFinding(Problem::OtherCase, path, "found as " + spelling->text, at);
    }
    if (origin == Origin::LooseBesideArchive)
        addFinding(Problem::OutsideArchive, path, "the archive of its folder does not hold it; the loose file is read", at);
    return true;
}

// When the reader showed no messages, no finding is made. Otherwise the messages are flattened to
// single lines and joined with " / " into one Damaged finding.
void CheckRun::damaged(const std::string& path, const std::vector<std::string>& shown, const Place* from) {
    if (shown.empty()) return;
    std::string detail;
    for (const std::string& s : shown) detail += (detail.empty() ? "" : " / ") + oneLine(s);
    addFinding(Problem::Damaged, path, detail, from);
}

// Reads the whole file through the file layer and runs the decoder for its kind. Findings made
// here carry no place, because checkReferences gives them the reference's place afterwards. Text
// files are only looked up.
void CheckRun::decode(const Reference& ref) {
    if (ref.kind == FileKind::TextFile) return;
    auto bytes = kit_.files().readAll(ref.path);
    if (!bytes) {
        addFinding(Problem::Damaged, ref.path, "it cannot be read", nullptr);
        return;
    }
    switch (ref.kind) {
        case FileKind::Image:
            if (std::string why = kit::imageFileProblem(bytes->data(), bytes->size()); !why.empty())
                addFinding(Problem::Undecodable, ref.path, why, nullptr);
            break;
        case FileKind::Sound: {
            const kit::SoundFileReport c = kit::soundFileProblem(std::move(*bytes));
            // A MIDI file is listed even when it decodes, so that noteDifferences knows to look
            // for a SoundFont.
            if (c.midi) report_.differences.midiFiles.push_back(kit::cp932ToUtf8(ref.path));
            if (!c.problem.empty()) addFinding(Problem::Undecodable, ref.path, c.problem, nullptr);
            break;
        }
        case FileKind::CommonFile: {
            data::CommonEventList list;
            const bool ok = read(ref.path, [&] { return data::loadCommonEventFile(kit_, list, ref.path, 0, true) >= 0; });
            // The generic message is added only if reading the file left no finding for this path,
            // so a message from the loader is not doubled.
            if (!ok && findings_[pathKey(ref.path)].empty())
                addFinding(Problem::Damaged, ref.path, "not a file of common events", nullptr);
            // The file's events are collected even when loading failed, and they are numbered from
            // 0. Their references are appended to the list that checkReferences is still walking,
            // so they are checked in the same run.
            collector.commonEvents(list, kit::cp932ToUtf8(ref.path), 0);
            break;
        }
        case FileKind::TextFile: break;
    }
}

void CheckRun::checkReferences() {
    // The size is re-read on every pass, because decode can append references.
    for (size_t i = 0; i < collector.references.size(); ++i) {
        tick(i, collector.references.size());
        const Reference ref = collector.references[i];  // the list may grow while it is decoded
        // A text file that some script writes is skipped, since the game can create it before
        // reading it.
        if (ref.kind == FileKind::TextFile && collector.writtenTexts.count(pathKey(ref.path))) continue;
        const std::string key = pathKey(ref.path);
        // This is taken before lookUp fills found_, so only the first reference to a path that
        // exists is decoded.
        const bool seen = found_.count(key) != 0;
        if (lookUp(ref.path, ref.place) && !seen) {
            decode(ref);
            // Findings from decode have no place yet, so they get the place of the first reference
            // that reached the file.
            for (size_t f : findings_[key])
                if (report_.findings[f].places.empty()) report_.findings[f].places.push_back(ref.place);
        }
    }
    // The places of every finding are in the order the references were met.
}

// The speech voice is opened only when speech commands exist, and a SoundFont is sought only when
// MIDI files were met. For each font name, a font is created and the family actually chosen is
// compared with the name, ignoring case. A mismatch or a failed creation (handle 0 or less) is
// listed.
void CheckRun::noteDifferences(const std::vector<std::string>& fontNames) {
    Differences& d = report_.differences;
    d.speech = collector.speech;
    d.internet = collector.internet;
    report_.computed = collector.computed;
    if (!d.speech.empty()) {
        kit::SpeechSynth speech;
        d.voiceInstalled = speech.open(&d.voiceProblem);
    }
    if (!d.midiFiles.empty()) d.soundFont = kit::MidiSynth::findSoundFont();
    for (const std::string& name : fontNames) {
        if (name.empty()) continue;
        const int h = kit_.fonts().createFont(name, 16, 5, kit::FontStyle::Plain);
        const std::string used = h > 0 ? kit_.fonts().familyOf(h) : std::string("no font at all");
        if (h > 0) kit_.fonts().deleteFont(h);
        if (kit::foldCase(used) != kit::foldCase(kit::cp932ToUtf8(name)))
            d.fonts.push_back({kit::cp932ToUtf8(name), used});
    }
}

// Prints at most one progress line, and only after a second has passed since construction, so
// quick checks print nothing. `done` counts the references handled before the current one.
void CheckRun::tick(size_t done, size_t total) {
    if (progressShown_ || !progress_) return;
    if (std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
    progressShown_ = true;
    std::fprintf(progress_, "Game: checking %s: %zu of %zu referenced files...\n", report_.folder.c_str(), done, total);
    std::fflush(progress_);
}

} // namespace shell::check

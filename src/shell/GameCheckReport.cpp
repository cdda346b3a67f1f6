/*
 * Decides which findings block play and what the exit status is, then writes a Report in one of
 * two forms. reportText gives one line per finding, then the computed names and the differences,
 * then a summary that counts blocking problems and warnings by kind. reportJson carries the same
 * content as an indented JSON object with counts per kind. Both return early for a folder that is
 * not a game, giving only the reason.
 */
#include "shell/GameCheckReport.h"

#include <nlohmann/json.hpp>

#include <map>

namespace shell::check {

// Missing, damaged and undecodable files block play. Spelling and archive findings are only
// warnings.
bool blocksPlay(Problem p) { return p == Problem::Missing || p == Problem::Damaged || p == Problem::Undecodable; }

const char* problemName(Problem p) {
    switch (p) {
        case Problem::Missing: return "missing";
        case Problem::Damaged: return "damaged";
        case Problem::Undecodable: return "undecodable";
        case Problem::OtherCase: return "other case";
        case Problem::OtherEncoding: return "other encoding";
        case Problem::OutsideArchive: return "outside archive";
    }
    // A value outside the enumerators gives an empty name.
    return "";
}

int exitStatusOf(const Report& r) {
    // A folder that is not a game gives 2 before any finding is looked at. Otherwise a single
    // blocking finding is enough for 1.
    if (r.notAGame) return 2;
    for (const Finding& f : r.findings)
        if (blocksPlay(f.problem)) return 1;
    return 0;
}

namespace {

// Spaces become hyphens, so "other case" becomes "other-case".
std::string jsonKind(Problem p) {
    std::string s = problemName(p);
    for (char& c : s)
        if (c == ' ') c = '-';
    return s;
}

// Builds a count with its noun: counted(1, "file", "files") gives "1 file", and 0 gives "0 files".
std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "2 missing, 1 damaged" in the order of the kinds.
std::string byKind(const Report& r, bool blocking, int* total) {
    // std::map orders the kinds by enum value, so findings Damaged, Missing, Missing give "2
    // missing, 1 damaged" with a total of 3.
    std::map<Problem, int> counts;
    for (const Finding& f : r.findings)
        if (blocksPlay(f.problem) == blocking) ++counts[f.problem];
    std::string out;
    *total = 0;
    for (const auto& [p, n] : counts) {
        out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + problemName(p);
        *total += n;
    }
    return out;
}

std::string placesText(const std::vector<Place>& places) {
    // With three places this gives " at <first> (and 2 more places)". With none it gives an empty
    // string, so the line then names no place.
    if (places.empty()) return "";
    std::string s = " at " + places.front().text();
    if (places.size() > 1) s += " (and " + counted((int)places.size() - 1, "more place", "more places") + ")";
    return s;
}

nlohmann::json placeJson(const Place& p) {
    nlohmann::json j = {{"file", p.file}, {"text", p.text()}};
    // Only fields of 0 or more are written, so a database cell's place holds just its file and
    // text.
    if (p.mapEvent >= 0) j["mapEvent"] = p.mapEvent;
    if (p.page >= 0) j["page"] = p.page;
    if (p.commonEvent >= 0) j["commonEvent"] = p.commonEvent;
    if (p.line >= 0) j["line"] = p.line;
    return j;
}

nlohmann::json placesJson(const std::vector<Place>& places) {
    nlohmann::json a = nlohmann::json::array();
    for (const Place& p : places) a.push_back(placeJson(p));
    return a;
}

} // namespace

std::string reportText(const Report& r) {
    if (r.notAGame) return r.folder + ": not a game folder (" + r.notAGameReason + ")\n";
    std::string out;
    for (const Finding& f : r.findings) {
        out += std::string(problemName(f.problem)) + ": " + f.file + placesText(f.places);
        if (!f.detail.empty()) out += " - " + f.detail;
        out += "\n";
    }
    for (const ComputedName& c : r.computed)
        out += "computed at run time: the " + c.what + " file name at " + c.place.text() + "\n";

    const Differences& d = r.differences;
    if (!d.midiFiles.empty())
        out += "MIDI music: " + counted((int)d.midiFiles.size(), "file", "files") +
               (d.soundFont.empty() ? ", silent here: no SoundFont is installed (install timgm6mb-soundfont)"
                                    : ", played with the SoundFont " + d.soundFont) +
               "\n";
    if (!d.speech.empty())
        out += "Speech: " + counted((int)d.speech.size(), "command", "commands") + placesText(d.speech) +
               (d.voiceInstalled ? ", spoken with eSpeak NG's Japanese voice" : ", silent here: " + d.voiceProblem) + "\n";
    if (!d.internet.empty())
        out += "Internet access: " + counted((int)d.internet.size(), "command", "commands") + placesText(d.internet) +
               ", accepted without any transfer\n";
    for (const Differences::Font& f : d.fonts) out += "Font \"" + f.name + "\": drawn with " + f.drawnWith + "\n";

    int problems = 0, warnings = 0;
    const std::string blocking = byKind(r, true, &problems), other = byKind(r, false, &warnings);
    // For 2 missing and 1 other-case finding, this reads "N files checked: 2 problems (2 missing),
    // 1 warning (1 other case)".
    out += counted(r.filesChecked, "file", "files") + " checked: ";
    if (problems == 0 && warnings == 0) out += "no problems";
    if (problems) out += counted(problems, "problem", "problems") + " (" + blocking + ")";
    if (problems && warnings) out += ", ";
    if (warnings) out += counted(warnings, "warning", "warnings") + " (" + other + ")";
    if (!r.computed.empty())
        out += "; " + counted((int)r.computed.size(), "file name is", "file names are") +
               " computed at run time and not checked";
    // The closing sentence depends only on blocking problems. Warnings and computed names alone
    // end the summary with a plain period.
    out += problems ? ". Something the game uses will fail.\n" : ".\n";
    return out;
}

std::string reportJson(const Report& r) {
    nlohmann::json j;
    j["folder"] = r.folder;
    j["game"] = !r.notAGame;
    j["exitStatus"] = exitStatusOf(r);
    if (r.notAGame) {
        j["reason"] = r.notAGameReason;
        // Invalid UTF-8 in a string is replaced rather than making dump throw.
        return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    j["filesChecked"] = r.filesChecked;
    nlohmann::json findings = nlohmann::json::array();
    nlohmann::json kinds = nlohmann::json::object();
    int problems = 0, warnings = 0;
    for (const Finding& f : r.findings) {
        findings.push_back({{"kind", jsonKind(f.problem)},
                            {"blocksPlay", blocksPlay(f.problem)},
                            {"file", f.file},
                            {"detail", f.detail},
                            {"places", placesJson(f.places)}});
        // value() supplies 0 for a kind not yet counted. The keys come out sorted by name, because
        // the default JSON object keeps them ordered.
        kinds[jsonKind(f.problem)] = kinds.value(jsonKind(f.problem), 0) + 1;
        // The conditional chooses which counter is incremented.
        ++(blocksPlay(f.problem) ? problems : warnings);
    }
    j["findings"] = findings;
    nlohmann::json computed = nlohmann::json::array();
    for (const ComputedName& c : r.computed) computed.push_back({{"what", c.what}, {"place", placeJson(c.place)}});
    j["computedNames"] = computed;
    const Differences& d = r.differences;
    nlohmann::json fonts = nlohmann::json::array();
    for (const Differences::Font& f : d.fonts) fonts.push_back({{"name", f.name}, {"drawnWith", f.drawnWith}});
    j["differences"] = {
        {"speech", {{"commands", d.speech.size()}, {"places", placesJson(d.speech)}, {"voiceInstalled", d.voiceInstalled},
                    {"voiceProblem", d.voiceProblem}}},
        {"midi", {{"files", d.midiFiles}, {"soundFont", d.soundFont}}},
        {"internetAccess", {{"commands", d.internet.size()}, {"places", placesJson(d.internet)}}},
        {"fonts", fonts},
    };
    j["summary"] = {{"problems", problems}, {"warnings", warnings}, {"byKind", kinds},
                    {"computedNames", r.computed.size()}};
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace shell::check

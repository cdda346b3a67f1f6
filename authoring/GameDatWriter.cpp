/*
 * Turns the game part of a description into Game.dat bytes. It starts from the option bytes and
 * texts of a default data::GameInfo, then lays over them, in this order, the title, the named
 * options, the raw option bytes, the fonts and the two key texts. The result goes with the seed to
 * data::writeGameDat. Each value is checked as it is read, and the first bad one throws through
 * fail or DescriptionError, so a description that is only partly right yields no bytes.
 */
#include "authoring/GameDatWriter.h"

#include "authoring/DescriptionFields.h"
#include "authoring/GameBuilder.h"
#include "data/GameInfo.h"

#include <map>
#include <vector>

namespace authoring {

std::vector<uint8_t> buildGameDat(const nlohmann::json& d, uint32_t seed) {
    data::GameInfo defaults;
    data::GameInfoFile file;
    file.options = defaults.options();
    file.options[data::GameInfo::FrameRate] = 60;  // frames per second unless the description says otherwise
    file.texts = defaults.texts();
    // With no "title" a fixed default title is written; either way the text goes through gameText
    // and becomes CP932.
    file.texts[data::GameInfo::Title] = gameText(d.value("title", nlohmann::json("新規ゲーム名")), "title");

    // The description's option names, each mapped to its index in the option bytes.
    static const std::map<std::string, int> kOptionNames = {
        {"tileSize", data::GameInfo::ChipSize},
        {"eightDirectionGraphics", data::GameInfo::EightDirectionGraphics},
        {"moveDirections", data::GameInfo::MoveDirections},
        {"midi", data::GameInfo::MidiFlag},
        {"frameRate", data::GameInfo::FrameRate},
        {"shadows", data::GameInfo::Shadows},
        {"midiDevice", data::GameInfo::MidiDevice},
        {"animationPatterns", data::GameInfo::AnimationPatterns},
        {"fullTileMoves", data::GameInfo::FullTileMoves},
        {"fullHeightCollision", data::GameInfo::FullHeightCollision},
        {"letterSpacing", data::GameInfo::LetterSpacing},
        {"messageLineSpacing", data::GameInfo::MessageLineSpacing},
        {"choiceLineSpacing", data::GameInfo::ChoiceLineSpacing},
        {"plainLetters", data::GameInfo::LetterStyle},
        {"eventSpeedFactor", data::GameInfo::EventSpeedFactor},
        {"partySpeedFactor", data::GameInfo::PartySpeedFactor},
    };
    if (d.contains("options")) {
        const nlohmann::json& options = d["options"];
        if (!options.is_object()) fail("options", "an object of option name -> number is expected");
        for (auto& [name, value] : options.items()) {
            auto it = kOptionNames.find(name);
            if (it == kOptionNames.end()) {
                std::vector<const char*> known;
                for (const auto& [k, n] : kOptionNames) known.push_back(k.c_str());
                // The message offers every known name, in the map's alphabetical order, for
                // didYouMean to choose close ones from.
                fail("options", "unknown option '" + name + "'" + didYouMean(name, known));
            }
            // Every option must fit a byte. A boolean given for eightDirectionGraphics becomes the
            // count the player compares: true gives 8 and false gives 4. A number is kept as
            // written.
            int32_t v = integerIn(value, 0, 255, "options." + name);
            // The player compares this option with 8: true means diagonal facings.
            if (value.is_boolean() && it->second == data::GameInfo::EightDirectionGraphics) v = v ? 8 : 4;
            if (name == "tileSize" && v != 16 && v != 32) fail("options.tileSize", "16 or 32 is expected");
            // Frames per second: each frame moves the game on by 60 / value sixtieths of a second.
            if (name == "frameRate" && v != 60 && v != 30) fail("options.frameRate", "60 or 30 is expected");
            file.options[it->second] = (uint8_t)v;
        }
    }
    if (d.contains("optionBytes")) {
        const nlohmann::json& bytes = d["optionBytes"];
        if (!bytes.is_array()) fail("optionBytes", "a list of numbers 0..255 is expected");
        // The raw list replaces every option byte, both those set by "options" above and the
        // defaults. Its length is whatever the list has, and an empty list is allowed.
        file.options.clear();
        for (size_t i = 0; i < bytes.size(); ++i)
            file.options.push_back((uint8_t)integerIn(bytes[i], 0, 255, "optionBytes[" + std::to_string(i) + "]"));
    }
    if (d.contains("fonts")) {
        const auto& fonts = d["fonts"];
        // Font i of the list goes to text Font1 + i; fonts left out keep their default texts.
        if (!fonts.is_array() || fonts.size() > 4) throw DescriptionError("fonts: up to four face names");
        for (size_t i = 0; i < fonts.size(); ++i)
            file.texts[data::GameInfo::Font1 + i] = gameText(fonts[i], "fonts[" + std::to_string(i) + "]");
    }
    if (d.contains("archiveKey")) file.texts[data::GameInfo::ArchiveKey] = gameText(d["archiveKey"], "archiveKey");
    if (d.contains("firstSystemString"))
        file.texts[data::GameInfo::FirstSystemString] = gameText(d["firstSystemString"], "firstSystemString");
    return data::writeGameDat(file, seed);
}

} // namespace authoring

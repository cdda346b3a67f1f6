#include "authoring/GameDatWriter.h"

#include "authoring/GameBuilder.h"
#include "data/GameInfo.h"

#include <map>

namespace authoring {

std::vector<uint8_t> buildGameDat(const nlohmann::json& d, uint32_t seed) {
    data::GameInfo defaults;
    data::GameInfoFile file;
    file.options = defaults.options();
    file.options[data::GameInfo::FrameRate] = 60;  // frames per second unless the description says otherwise
    file.texts = defaults.texts();
    file.texts[data::GameInfo::Title] = gameText(d.value("title", nlohmann::json("新規ゲーム名")), "title");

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
        for (auto& [name, value] : d["options"].items()) {
            auto it = kOptionNames.find(name);
            if (it == kOptionNames.end()) throw DescriptionError("options: unknown option '" + name + "'");
            if (!value.is_number_integer() && !value.is_boolean())
                throw DescriptionError("options." + name + ": a number is expected");
            int v = value.is_boolean() ? (int)value.get<bool>() : value.get<int>();
            // The player compares this option with 8: true means eight directions.
            if (value.is_boolean() && it->second == data::GameInfo::EightDirectionGraphics) v = v ? 8 : 4;
            file.options[it->second] = (uint8_t)v;
        }
    }
    if (d.contains("optionBytes")) {
        file.options.clear();
        for (const auto& b : d["optionBytes"]) file.options.push_back((uint8_t)b.get<int>());
    }
    if (d.contains("fonts")) {
        const auto& fonts = d["fonts"];
        if (!fonts.is_array() || fonts.size() > 4) throw DescriptionError("fonts: up to four face names");
        for (size_t i = 0; i < fonts.size(); ++i) file.texts[data::GameInfo::Font1 + i] = gameText(fonts[i], "fonts");
    }
    if (d.contains("archiveKey")) file.texts[data::GameInfo::ArchiveKey] = gameText(d["archiveKey"], "archiveKey");
    if (d.contains("firstSystemString"))
        file.texts[data::GameInfo::FirstSystemString] = gameText(d["firstSystemString"], "firstSystemString");
    return data::writeGameDat(file, seed);
}

} // namespace authoring

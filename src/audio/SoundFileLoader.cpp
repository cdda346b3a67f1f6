/*
 * Reads a sound file whole through the kit's file layer and makes a kit sound of the bytes. Every
 * path that failed to decode is kept in reported_, so later calls neither decode nor report it
 * again.
 */
#include "audio/SoundFileLoader.h"

#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "core/Text.h"
#include "kit/Encoding.h"
#include "kit/Kit.h"

#include <cstdio>

namespace audio {

std::optional<std::vector<uint8_t>> SoundFileLoader::read(const std::string& path) { return kit_.files().readAll(path); }

int SoundFileLoader::make(const std::string& path, std::vector<uint8_t> image, kit::SoundHolding holding, int buffers) {
    // Refused once: not decoded again every time it is asked for.
    if (reported_.count(path)) return 0;
    std::string why;
    const int h = kit_.sounds().load(std::move(image), holding, buffers, &why);
    if (h > 0) return h;
    reportUndecodable(path, why);
    return 0;
}

void SoundFileLoader::reportUndecodable(const std::string& path, const std::string& why) {
    // A false second from insert means this path was already reported; the first insert also makes
    // make return 0 for it from then on.
    if (!reported_.insert(path).second) return;
    std::fprintf(stderr, "Game: the sound file %s does not play: %s\n", kit::cp932ToUtf8(path).c_str(), why.c_str());
    // Outside test mode, the stderr line is the only report.
    if (!session_.testMode) return;
    kit_.log(core::formatText("音声ファイル「%s」を再生できません: %s\n", {path, why}));
    errors_.showErrorScreen(core::sjis("音声ファイル読み込みエラー"),
                            core::formatText("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」を再生できません\n", {path}), why);
}

} // namespace audio

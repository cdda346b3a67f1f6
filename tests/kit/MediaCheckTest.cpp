// Whether the player's decoders take an image or a sound file, and why not.
#include "kit/ImageFile.h"
#include "kit/audio/SoundCheck.h"
#include "support/ImageFiles.h"
#include "support/SoundFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> cut(std::vector<uint8_t> v, size_t keep) {
    v.resize(keep);
    return v;
}

// A one-track MIDI file with a single note; `trackLength` may lie about the track.
std::vector<uint8_t> midi(uint32_t trackLength = 12) {
    std::string s("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);
    s += "MTrk";
    for (int shift : {24, 16, 8, 0}) s += (char)((trackLength >> shift) & 0xFF);
    s += std::string("\0\x90\x3C\x40\x60\x80\x3C\x40\0\xFF\x2F\0", 12);
    return bytesOf(s);
}

TEST(MediaCheck, ImagesAreTakenOrRefusedWithAReason) {
    const std::vector<uint8_t> png = testsupport::encodePng(4, 3, std::vector<uint32_t>(12, 0xFF204060u));
    const std::vector<uint8_t> bmp = testsupport::encodeBmp24(4, 3, std::vector<uint32_t>(12, 0xFF204060u));
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {png, ""},
        {bmp, ""},
        {cut(png, png.size() / 2), "PNG image that is damaged, cut short or too large"},
        {bytesOf("GIF89a..."), "not a PNG, BMP or JPEG image"},
        {{}, "empty file"},
    };
    for (const auto& [bytes, why] : cases) EXPECT_EQ(kit::imageFileProblem(bytes.data(), bytes.size()), why) << why;
}

TEST(MediaCheck, SoundsAreDecodedAtTheirStartAndTheirEnd) {
    const std::vector<uint8_t> wav = testsupport::encodeWav(testsupport::tone(0.5, 440, 22050), 22050);
    const std::vector<uint8_t> ogg = testsupport::encodeOgg(testsupport::tone(0.5, 440, 22050), 22050);
    struct Case {
        std::vector<uint8_t> bytes;
        bool midi;
        bool ok;
    };
    const Case cases[] = {
        {wav, false, true},
        {ogg, false, true},
        {midi(), true, true},
        {midi(4000), true, false},                   // a track longer than the file
        {cut(ogg, 100), false, false},               // an Ogg file cut inside its headers
        {cut(wav, 30), false, false},                // a WAV header without its data
        {bytesOf("ID3 not a sound we read"), false, false},
        {{}, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const kit::SoundFileReport c = kit::soundFileProblem(cases[i].bytes);
        EXPECT_EQ(c.midi, cases[i].midi) << i;
        EXPECT_EQ(c.problem.empty(), cases[i].ok) << i << ": " << c.problem;
    }
}

} // namespace

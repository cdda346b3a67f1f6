#pragma once
// The masked container most game files sit in: a short header with three mask
// seeds and a one-byte checksum, and a body XOR-masked with streams of the
// Microsoft runtime's rand generator. Masking twice with the same seeds restores
// the bytes, so one routine masks (writers) and unmasks (readers).
#include <cstdint>
#include <string_view>
#include <vector>

namespace data {

enum class FileKind { GameDat, Database, CommonEvents, TileSets, Map, Save };

struct ContainerLayout {
    int headerLength;
    int seedOffsets[3];   // in pass order
    int checksumOffset;   // -1: none
    bool verified;        // readers compare the checksum
};

const ContainerLayout& containerLayout(FileKind kind);

enum class ChecksumMode { Compute = -1, None = 0, Verify = 1 };

// Masks or unmasks buffer[start, end) and computes or verifies the checksum.
// Returns false only for a checksum mismatch in Verify mode. With seeds given and
// all of them 0 nothing happens at all (an unmasked file).
bool maskRegion(std::vector<uint8_t>& buffer, size_t start, size_t end, const uint8_t* seeds, int seedCount,
                ChecksumMode mode, uint8_t* checksumSlot);

// The seeds of a file image in pass order (zeros when the image is too short).
void containerSeeds(FileKind kind, const std::vector<uint8_t>& image, uint8_t seeds[3]);
bool containerIsMasked(FileKind kind, const std::vector<uint8_t>& image);

// Unmasks the body of a file image in place (from the header to the end of the file).
void unmaskBody(FileKind kind, std::vector<uint8_t>& image);
// Verifies the checksum over [header, decodedEnd) of an unmasked image. True for
// unmasked files and kinds without a verified checksum.
bool verifyBody(FileKind kind, std::vector<uint8_t>& image, size_t decodedEnd);

// Writes a container: the header (random filler, seeds, checksum) in front of the
// masked body. `timeSeed` seeds the filler and the seed draw (the calendar time).
// Seeds may be forced (tests, reproducible builds) with forcedSeeds.
std::vector<uint8_t> writeContainer(FileKind kind, const std::vector<uint8_t>& body, uint32_t timeSeed,
                                    const uint8_t* forcedSeeds = nullptr);

// The message shown when a masked file fails its checksum (CP932), for a file name.
std::string checksumMessage(std::string_view fileName);

} // namespace data

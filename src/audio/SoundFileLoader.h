#pragma once
// Sound files as the channels load them: read whole through the kit's file
// layer, then made into a kit sound. A file that is missing is the caller's to
// report (its words differ by where the name came from); a file that exists
// but does not decode is reported here, once per file and play cycle, instead
// of playing silence: a line on standard error always, and in test play a line
// in the log and the error screen.
#include "kit/audio/Sounds.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace core {
class ErrorReporter;
struct Session;
}
namespace kit {
class Kit;
}

namespace audio {

class SoundFileLoader {
public:
    SoundFileLoader(kit::Kit& kit, core::ErrorReporter& errors, const core::Session& session)
        : kit_(kit), errors_(errors), session_(session) {}

    // The bytes of a game path ("Data\..."), or nothing when it cannot be read.
    std::optional<std::vector<uint8_t>> read(const std::string& path);
    // A kit sound of the image, or 0 when it does not decode (or did not before).
    int make(const std::string& path, std::vector<uint8_t> image, kit::SoundHolding holding, int buffers);
    // The report of a file that does not play (once per path).
    void reportUndecodable(const std::string& path, const std::string& why);

private:
    kit::Kit& kit_;
    core::ErrorReporter& errors_;
    const core::Session& session_;
    std::set<std::string> reported_;
};

} // namespace audio

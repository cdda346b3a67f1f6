#pragma once
// The picture list on a headless kit over a temporary game folder: commands
// written as their argument lists, frames stepped like the runtime steps them.
#include "core/Session.h"
#include "data/EventCommand.h"
#include "picture/PictureCommand.h"
#include "picture/Pictures.h"
#include "support/HeadlessKit.h"
#include "support/ImageFiles.h"

#include <string>
#include <vector>

namespace picturetest {

// Values as written: every argument stands for itself.
class LiteralValues final : public picture::CommandValues {
public:
    int32_t readInt(int32_t v) override { return v; }
    std::string readString(int32_t v) override { return strings.count(v) ? strings[v] : "<<ERROR>>"; }
    std::string expand(std::string_view text) override { return "expanded:" + std::string(text); }
    std::map<int32_t, std::string> strings;
};

class FakeWorld final : public picture::PictureWorld {
public:
    int cameraX() const override { return camX; }
    int cameraY() const override { return camY; }
    int loopWidth() const override { return loopW; }
    int camX = 0, camY = 0, loopW = 0;
};

// Flags of argument 1.
inline int32_t flags(int op, int source = 0, int blend = 0, int anchor = 0, bool relative = false) {
    return op | source << 4 | blend << 8 | anchor << 12 | (relative ? 1 << 16 : 0);
}
constexpr int32_t kRange = 1 << 24, kMapRelative = 1 << 25;

struct PictureHarness : testsupport::HeadlessKit {
    core::Session session{[] { return 0u; }};
    picture::Pictures pictures{*kit, session, errors};
    FakeWorld world;
    LiteralValues values;

    explicit PictureHarness(int frameStep = 1) {
        session.frameStep = frameStep;
        pictures.setWorld(world);
    }
    // A PNG under Data\.
    void image(const std::string& name, int w, int h, const std::vector<uint32_t>& argb) {
        write("Data/" + name, testsupport::encodePng(w, h, argb));
    }
    void solid(const std::string& name, int w, int h, uint32_t argb) {
        image(name, w, h, std::vector<uint32_t>((size_t)w * h, argb));
    }
    // Runs code 150 with these arguments (1..) and file name.
    void command(std::vector<int32_t> args, const std::string& name = "") {
        data::EventCommand c;
        c.ints = {150};
        c.ints.insert(c.ints.end(), args.begin(), args.end());
        if (!name.empty()) c.strings = {name};
        pictures.run(picture::decodePictureCommand(c, values));
    }
    // Show: number, length, x, y with the usual 1 x 1 grid, pattern 1, opacity 255, zoom 100, angle 0.
    void show(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t length = 0, int32_t f = 0,
              int32_t opacity = 255, int32_t zoom = 100, int32_t angle = 0) {
        command({f, number, length, 1, 1, 1, opacity, x, y, zoom, angle}, name);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) pictures.update();
    }
    const picture::Picture& at(int32_t number) const { return *pictures.find(number); }
    std::vector<int32_t> numbers() const {
        std::vector<int32_t> v;
        for (const auto& [n, p] : pictures.list()) v.push_back(n);
        return v;
    }
};

} // namespace picturetest

#pragma once
// The message system on a headless kit over a temporary game folder, driven
// frame by frame like the runtime drives it: interpreters first, then the
// choice window, the message window, and the drawing passes.
#include "core/InputState.h"
#include "core/Session.h"
#include "data/GameInfo.h"
#include "kit/Kit.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"
#include "text/MessageSystem.h"

#include "TextFakes.h"

#include <memory>
#include <string>
#include <vector>

namespace texttest {

class RecordingSounds final : public text::WindowSounds {
public:
    void playSoundEffect(int entry) override { played.push_back(entry); }
    std::vector<int> played;
};

struct WindowHarness {
    explicit WindowHarness(int tileSize = 32, int frameStep = 1)
        : kit(makeKit(dir)), session([] { return 0u; }), values(tileSize), messages(*kit, session, info, errors) {
        session.tileSize = tileSize;
        session.screenScale = tileSize == 16 ? 2 : 1;
        session.frameStep = frameStep;
        info.setOption(data::GameInfo::ChipSize, tileSize);
        messages.connect(values, values);
        messages.setSounds(&sounds);
    }

    static std::unique_ptr<kit::Kit> makeKit(const testsupport::TempDir& dir) {
        kit::KitOptions o;
        o.gameFolder = dir.str();
        o.headless = true;
        return kit::Kit::create(o);
    }

    // A PNG under Data\ of the game folder.
    void writeImage(const std::string& name, int w, int h, const std::vector<uint32_t>& argb) {
        auto png = testsupport::encodePng(w, h, argb);
        dir.write("Data/" + name, std::string(png.begin(), png.end()));
    }

    void startPlayCycle() { messages.startPlayCycle(); }

    // Runs the owners' next commands the way an interpreter does: a waiting
    // owner does nothing; a finished command moves it on.
    void runOwner(FakeOwner& o) {
        if (o.waiting || o.pc >= o.list.size()) return;
        const data::EventCommand& c = o.list[o.pc];
        // The test keeps the owner alive; the windows only borrow it.
        const std::shared_ptr<text::WindowOwner> view(&o, [](text::WindowOwner*) {});
        bool done = true;
        switch (c.code()) {
        case 101: done = messages.showMessage(c, view); break;
        case 102: done = messages.showChoices(c, view); break;
        case 104: done = messages.stopChoiceInput(); break;
        case 105: done = messages.requestMessageClose(); break;
        default: break;
        }
        if (done) ++o.pc;
    }

    // One frame; `in` holds this frame's inputs and is cleared afterwards.
    void frame(std::initializer_list<FakeOwner*> owners = {}) {
        for (FakeOwner* o : owners) runOwner(*o);
        messages.updateChoiceWindow(in);
        messages.updateMessageWindow(in);
        kit->graphics().clearDrawScreen();
        messages.drawMessageWindow();
        messages.drawChoiceWindow();
        in = core::InputState();
    }
    void frames(int n, std::initializer_list<FakeOwner*> owners = {}) {
        for (int i = 0; i < n; ++i) frame(owners);
    }
    void press(core::ButtonState& b) { b.pressed = b.held = true; }

    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    core::Session session;
    data::GameInfo info;
    RecordingErrors errors;
    FakeValues values;
    RecordingSounds sounds;
    text::MessageSystem messages;
    core::InputState in;
};

inline data::EventCommand message(const std::string& utf8Text) { return command(101, {}, {sj(utf8Text)}); }
// Choices: count, cancel nibble and option bits packed as the command does.
inline data::EventCommand choices(std::vector<std::string> utf8Choices, int cancelNibble, int optionBits = 0,
                                  int count = -1) {
    std::vector<std::string> s;
    for (const auto& c : utf8Choices) s.push_back(sj(c));
    const int n = count < 0 ? (int)s.size() : count;
    return command(102, {n | cancelNibble << 4 | optionBits << 8}, s);
}

} // namespace texttest

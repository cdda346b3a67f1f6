/*
 * Ties the text subsystem to the runtime. connect() stores the value store and system database,
 * and every frame stage goes through inFrame(), which reads the window settings, builds a fresh
 * text environment and hands both windows the same MessageState. startPlayCycle() resets the state
 * and both windows each cycle. The colour table is built lazily the first time colours() or
 * textEnv() runs with a database, and is then kept.
 */
#include "text/MessageSystem.h"

#include "core/InputState.h"
#include "core/Session.h"
#include "data/GameInfo.h"
#include "kit/Kit.h"
#include "text/TextValues.h"
#include "text/WindowFrame.h"
#include "text/WindowSettings.h"

namespace text {

MessageSystem::MessageSystem(kit::Kit& kit, const core::Session& session, const data::GameInfo& gameInfo,
                             core::ErrorReporter& errors)
    : kit_(kit), session_(session), gameInfo_(gameInfo), errors_(errors), fonts_(kit.fonts(), errors) {}

MessageSystem::~MessageSystem() {
    graphics_.release(kit_.graphics());
    icons_.release(kit_.graphics());
}

void MessageSystem::connect(TextValues& values, SystemDatabaseCells& database) {
    values_ = &values;
    database_ = &database;
}

void MessageSystem::loadIcons() { icons_.load(kit_); }

void MessageSystem::startPlayCycle() {
    std::array<std::string, FontTable::kSlots> faces;
    for (int i = 0; i < FontTable::kSlots; ++i) faces[(size_t)i] = gameInfo_.fontName(i);
    // Letter style option 0 means anti-aliased letters.
    fonts_.rebuild(faces, gameInfo_.option(data::GameInfo::LetterStyle) == 0);
    // The interpreters of the last cycle are gone: nobody is released.
    state_ = MessageState{};
    message_ = MessageWindow{};
    choice_ = ChoiceWindow{};
    reloadWindowGraphics();
}

void MessageSystem::reloadWindowGraphics() {
    // Without a connected database nothing is loaded and the old graphics stay.
    if (database_) graphics_.load(kit_, *database_);
}

void MessageSystem::closeWindows() {
    // The message window closes first, which clears choicesWithMessage and choiceMade. The choice
    // window then closes and hands its line to any waiting choice owner.
    message_.close(state_);
    choice_.close(state_);
    // -1 tells readers of the cursor line that no choice window is open.
    state_.chosenLine = -1;
}

bool MessageSystem::windowBusy() const {
    // Pending texts count too, so the hero and transfers are blocked from the frame a command
    // queues a text until its window opens.
    return message_.open() || choice_.open() || !state_.messageText.empty() || !state_.choiceText.empty();
}

const std::string& MessageSystem::choiceString(int i) const {
    static const std::string none;
    // Out-of-range indexes get a static empty string, so the returned reference stays valid.
    return i >= 0 && i < MessageState::kMaxChoices ? state_.choiceStrings[(size_t)i] : none;
}

const ColourTable& MessageSystem::colours() {
    if (!colours_.built() && database_) colours_.build(*database_);
    return colours_;
}

TextEnv MessageSystem::textEnv(const WindowSettings& s) {
    // Called only to make sure the colour table is built before it goes into env.
    colours();
    TextEnv env{kit_.graphics(), kit_.fonts(), fonts_, colours_, icons_, pictures_};
    env.tileSize = session_.tileSize;
    env.screenScale = session_.screenScale;
    env.frameStep = session_.frameStep;
    env.letterSpacing = gameInfo_.option(data::GameInfo::LetterSpacing);
    env.lineSpacing = gameInfo_.option(data::GameInfo::MessageLineSpacing);
    env.choiceLineSpacing = gameInfo_.option(data::GameInfo::ChoiceLineSpacing);
    env.defaultFontSize = s.defaultFontSize;
    env.defaultSpeed = s.defaultSpeed;
    env.shadow = s.shadow;
    return env;
}

TextEnv MessageSystem::textEnv() {
    WindowSettings s;
    // Without the values, the defaults of WindowSettings are used.
    if (values_) s = WindowSettings::read(*values_);
    return textEnv(s);
}

std::string MessageSystem::expand(std::string_view text, const ExpandOptions& options) {
    // Without the values connected, the text comes back unexpanded.
    if (!values_) return std::string(text);
    return expandText(text, options, ExpandEnv{*values_, errors_, session_.testMode});
}

// One frame's settings and layout environment around a piece of window work.
void MessageSystem::inFrame(const std::function<void(WindowFrame&)>& work) {
    // Nothing runs until both the values and the database are connected.
    if (!connected()) return;
    const WindowSettings s = WindowSettings::read(*values_);
    TextEnv env = textEnv(s);
    // f refers to this frame's settings and env, which live only for this call.
    WindowFrame f{state_, s, env, graphics_, *values_, sounds_};
    work(f);
}

void MessageSystem::updateChoiceWindow(const core::InputState& input) {
    // The choice window learns whether the message has been fully shown, so choices asked with a
    // message wait for it.
    inFrame([&](WindowFrame& f) { choice_.update(f, input, message_.complete()); });
}

void MessageSystem::updateMessageWindow(const core::InputState& input) {
    inFrame([&](WindowFrame& f) { message_.update(f, input); });
}

void MessageSystem::drawMessageWindow() {
    inFrame([&](WindowFrame& f) { message_.draw(f); });
}

void MessageSystem::drawChoiceWindow() {
    inFrame([&](WindowFrame& f) { choice_.draw(f); });
}

} // namespace text

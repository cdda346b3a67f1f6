#pragma once
// The text subsystem as the runtime sees it: the message and choice windows
// with their shared state, the commands that fill them, the message fonts, the
// colour and icon tables, and the expander for every other command that takes
// text. The runtime connects the value store and the system database before
// the first play cycle; until then the windows do nothing.
#include "text/ChoiceWindow.h"
#include "text/ColourTable.h"
#include "text/FontTable.h"
#include "text/IconTable.h"
#include "text/MessageState.h"
#include "text/MessageWindow.h"
#include "text/TextBlock.h"
#include "text/TextExpander.h"
#include "text/WindowGraphics.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace core {
class ErrorReporter;
class InputState;
struct Session;
}
namespace data {
class GameInfo;
struct EventCommand;
}
namespace kit {
class Kit;
}

namespace text {

class TextValues;
class SystemDatabaseCells;
class InlinePictures;
class WindowSounds;
struct WindowSettings;
struct WindowFrame;

class MessageSystem {
public:
    MessageSystem(kit::Kit& kit, const core::Session& session, const data::GameInfo& gameInfo,
                  core::ErrorReporter& errors);
    ~MessageSystem();
    MessageSystem(const MessageSystem&) = delete;
    MessageSystem& operator=(const MessageSystem&) = delete;

    // --- wiring ---
    void connect(TextValues& values, SystemDatabaseCells& database);
    void setInlinePictures(InlinePictures* pictures) { pictures_ = pictures; }
    void setSounds(WindowSounds* sounds) { sounds_ = sounds; }
    bool connected() const { return values_ && database_; }

    // --- life cycle ---
    // Once at start-up, after the kit is initialised: the icon table.
    void loadIcons();
    // At the start of every play cycle: fonts made again from Game.dat, both
    // windows emptied, window graphics loaded from the system database.
    void startPlayCycle();
    // When the scene is rebuilt (a loaded save): the window graphics again.
    void reloadWindowGraphics();
    // At the end of a play cycle and when the frame loop is left.
    void closeWindows();

    // --- frame stages ---
    void updateChoiceWindow(const core::InputState& input);
    void updateMessageWindow(const core::InputState& input);
    void drawMessageWindow();
    void drawChoiceWindow();

    // --- commands; true when finished, false to run again next frame ---
    // The windows keep the owner while its interpreter waits for them.
    bool showMessage(const data::EventCommand& command, const std::shared_ptr<WindowOwner>& owner);  // 101
    bool showChoices(const data::EventCommand& command, const std::shared_ptr<WindowOwner>& owner);  // 102
    bool stopChoiceInput();                                                                          // 104
    bool requestMessageClose();                                                                      // 105
    // An interpreter that is destroyed while a window holds a view of it (its key).
    void forgetOwner(const void* key);

    // --- read by system variables and strings, and by other subsystems ---
    bool messageOpen() const { return message_.open(); }
    // A window is open or about to open (blocks the hero and transfers).
    bool windowBusy() const;
    int cursorLine() const { return state_.chosenLine; }
    const std::string& lastMessage() const { return state_.lastMessage; }
    const std::string& choiceString(int i) const;
    const MessageState& state() const { return state_; }
    const MessageWindow& messageWindow() const { return message_; }
    const ChoiceWindow& choiceWindow() const { return choice_; }

    // The expander for commands that take text (needs the values connected).
    std::string expand(std::string_view text, const ExpandOptions& options);
    // Layout environment for string pictures; builds the colour table on first use.
    TextEnv textEnv(const WindowSettings& settings);
    TextEnv textEnv();
    const ColourTable& colours();

private:
    void inFrame(const std::function<void(WindowFrame&)>& work);
    void openChoices(const data::EventCommand& command, const std::shared_ptr<WindowOwner>& owner, bool withMessage);

    kit::Kit& kit_;
    const core::Session& session_;
    const data::GameInfo& gameInfo_;
    core::ErrorReporter& errors_;
    TextValues* values_ = nullptr;
    SystemDatabaseCells* database_ = nullptr;
    InlinePictures* pictures_ = nullptr;
    WindowSounds* sounds_ = nullptr;

    FontTable fonts_;
    ColourTable colours_;
    IconTable icons_;
    WindowGraphics graphics_;
    MessageState state_;
    MessageWindow message_;
    ChoiceWindow choice_;
};

} // namespace text

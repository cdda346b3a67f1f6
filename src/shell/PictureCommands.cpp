/*
 * Registers command 150 so each picture command is decoded with values read through the running
 * interpreter, then run on the picture list.
 */
#include "shell/PictureCommands.h"

#include "event/Interpreter.h"
#include "picture/PictureCommand.h"
#include "picture/Pictures.h"

namespace shell {

namespace {

// Values read relative to the interpreter's own events.
class InterpreterValues final : public picture::CommandValues {
public:
    explicit InterpreterValues(event::Interpreter& in) : in_(in) {}
    int32_t readInt(int32_t v) override { return in_.readInt(v); }
    std::string readString(int32_t v) override { return in_.readString(v); }
    std::string expand(std::string_view text) override { return in_.expand(text); }

private:
    event::Interpreter& in_;
};

} // namespace

void installPictureCommands(event::CommandTable& table, picture::Pictures& pictures) {
    // The picture list is captured by reference and must outlive the table's handlers; the handler
    // always reports success.
    table.install(150, [&pictures](event::Interpreter& in, const data::EventCommand& c) {
        // Built per call, because each call can come from a different interpreter.
        InterpreterValues values(in);
        pictures.run(picture::decodePictureCommand(c, values));
        return true;
    });
}

} // namespace shell

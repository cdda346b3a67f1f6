#pragma once
// The picture command (code 150) as the interpreter hands it over: its flags
// and arguments read into one request, with every value that names a variable
// read at the moment the command runs.
#include "picture/Picture.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace data {
struct EventCommand;
}

namespace picture {

// How the command reads its arguments: through the running interpreter.
class CommandValues {
public:
    virtual ~CommandValues() = default;
    virtual int32_t readInt(int32_t v) = 0;
    virtual std::string readString(int32_t v) = 0;
    // Escape codes expanded for the running event.
    virtual std::string expand(std::string_view text) = 0;
};

struct PictureCommand {
    enum class Op : uint8_t { Show, Move, Erase, Cancel, None };
    Op op = Op::None;
    int32_t first = 0;
    bool range = false;  // the numbers first .. rangeEnd (either order)
    int32_t rangeEnd = 0;
    PictureRequest request;
};

PictureCommand decodePictureCommand(const data::EventCommand& command, CommandValues& values);

} // namespace picture

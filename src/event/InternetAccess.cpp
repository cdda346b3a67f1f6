#include "event/InternetAccess.h"

#include "event/CommandTable.h"
#include "event/Interpreter.h"

namespace event {

void installInternetAccess(CommandTable& table) {
    table.install(260, [](Interpreter& in, const data::EventCommand& c) {
        // The address and the file name are worked out as a request would need
        // them (their value codes are read), then the request is dropped. The
        // access state (system variables 43..48) stays 0.
        in.expandValues(c.text(0));
        in.expandValues(c.text(1));
        return true;
    });
}

} // namespace event

// The message and choice windows in the frame: the choice window updates
// before the message window, the message window draws first.
#include "shell/Runtime.h"

namespace shell {

void Runtime::wireMessages() {
    messages.connect(textValues, systemCells);
    stages.set(UpdateStage::MessageWindow2, [this] { messages.updateChoiceWindow(input); });
    stages.set(UpdateStage::MessageWindow1, [this] { messages.updateMessageWindow(input); });
    stages.set(DrawPass::MessageWindow1, [this] { messages.drawMessageWindow(); });
    stages.set(DrawPass::MessageWindow2, [this] { messages.drawChoiceWindow(); });
    stages.set(UpdateStage::ResetWindows, [this] { messages.closeWindows(); });
}

} // namespace shell

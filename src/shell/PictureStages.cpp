// Pictures and the screen effects in the frame: their commands, their updates
// after the message windows, and their draw passes around the map view.
#include "shell/PictureCommands.h"
#include "shell/Runtime.h"
#include "shell/ScreenCommands.h"

namespace shell {

// Hands the picture list its world, the messages their inline picture source and the event context
// its effect targets, then installs the commands and registers update stages and draw passes.
void Runtime::wirePictures() {
    pictures.setWorld(pictureWorld);
    messages.setInlinePictures(&inlinePictures);
    eventContext.effects = &effectTargets;
    installPictureCommands(commands, pictures);
    installScreenCommands(commands, {screen, world.map, messages, databases.system, errors});

    stages.set(UpdateStage::Pictures, [this] { pictures.update(); });
    stages.set(UpdateStage::Transition, [this] { screen.updateTransition(); });
    stages.set(UpdateStage::ToneAndFlash, [this] { screen.updateToneAndFlash(); });

    stages.set(DrawPass::ToneBrightness, [this] { screen.applyToneBrightness(); });
    // These two layers are not stages: the map view calls them during its own drawing, so they
    // land among the map's layers.
    world.view.drawPicturesBelowMap = [this] { pictures.draw(picture::PictureLayer::BelowMap); };
    world.view.drawPicturesAboveLower = [this] { pictures.draw(picture::PictureLayer::AboveLowerTiles); };
    stages.set(DrawPass::StillImage, [this] { screen.drawStillImage(); });
    stages.set(DrawPass::PositiveTone, [this] { screen.drawPositiveTone(); });
    // The remaining two picture layers are drawn as frame passes, one below and one above the
    // windows.
    stages.set(DrawPass::PicturesLower, [this] { pictures.draw(picture::PictureLayer::BelowWindows); });
    stages.set(DrawPass::PicturesUpper, [this] { pictures.draw(picture::PictureLayer::AboveWindows); });
    stages.set(DrawPass::Flash, [this] { screen.drawFlash(); });
    stages.set(DrawPass::Transition, [this] { screen.drawTransition(); });
}

} // namespace shell

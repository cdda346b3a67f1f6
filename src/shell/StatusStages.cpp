// The fixed keys after every frame step and the status line at the end of every
// drawn frame: window size, frame skip, information mode, the variable view,
// return to title and screenshots; the window title, the replay clock and the
// resource overlay.
#include "kit/Kit.h"
#include "shell/Runtime.h"
#include "shell/Screenshot.h"
#include "shell/StatusTexts.h"
#include "shell/VariableView.h"

namespace shell {

void Runtime::wireStatusLine() {
    stages.set(UpdateStage::FunctionKeys, [this] {
        handleFunctionKeys();
        status.rates.countFrameRate(kit.nowMs(), true, gameState);
    });
    stages.set(DrawPass::StatusLine, [this] { drawStatusLine(); });
}

void Runtime::handleFunctionKeys() {
    if (input.f4.pressed) {
        // Full screen always shows the picture scaled to fit: the size key waits for a window.
        if (kit.windowed()) {
            status.windowSizeState = nextWindowSizeState(status.windowSizeState, launcher.softModeFlag == 1);
            int w = 0, h = 0;
            if (status.windowSizeState == kSizeFit) kit.usableScreenSize(&w, &h);
            kit.setWindowMagnification(magnificationOf(status.windowSizeState, w, h));
        }
        kit.setMouseCursorVisible(gameState.mouseCursorVisible != 0);
    }
    if (input.f5.pressed) {
        status.skipKeyPosition = (status.skipKeyPosition + 1) % 3;
        setFrameSkipLevel(status.skipKeyPosition);
    }
    if (input.f8.pressed) status.infoMode = (status.infoMode + 1) % 2;
    if (input.f9.pressed && session.testMode) {
        status.variableViewPages =
            showVariableView(kit, variableViewLines(events.main(), variables, databases.system), session.tileSize,
                             session.screenScale, session.defaultFontSize);
    }
    if (input.f12.pressed) session.runState = core::kReturnToTitle;
    if (input.printScreen.pressed && launcher.screenShotFlag != 0) {
        ScreenshotResult shot = takeScreenshot(kit, session.tileSize, session.screenScale, session.defaultFontSize);
        if (shot.saved) status.screenshots.push_back(shot.fileName);
    }
}

void Runtime::drawStatusLine() {
    const int64_t now = kit.nowMs();
    const int drawnThisSecond = status.rates.countDrawnFrame(now, gameState);
    if (session.replayPlaying) kit.fonts().drawDefaultString(530, 460, replayClock(replay.framesPlayed()), kit::Rgb{235, 235, 255});
    if (status.infoMode == 0) {
        if (status.previousInfoMode != 0) kit.setWindowTitle(gameTitleLine(gameInfo.title()));
    } else if (drawnThisSecond % (session.testMode ? 3 : 5) == 0) {
        RateReport r;
        r.drawRate = status.rates.drawRate();
        r.updateRate = status.rates.countFrameRate(now, false, gameState);
        r.skipLevel = session.frameSkipLevel;
        if (session.testMode) {
            r.drawTime = session.drawTime;
            r.graphics = kit.graphics().liveGraphicCount();
            // Back-buffer pixels are the window's pixels undone by the magnification.
            r.mouseX = kit.devices().mouseX * session.tileSize / 32;
            r.mouseY = kit.devices().mouseY * session.tileSize / 32;
            r.gauge = eventTimeGauge(frameStartHistory);
            kit.setWindowTitle(testPlayRateLine(r));
        } else {
            kit.setWindowTitle(normalRateLine(r));
        }
    }
    if (session.testMode && input.f8.held) drawResourceOverlay(kit, census);
    status.previousInfoMode = status.infoMode;
}

} // namespace shell

// Pastiche: composes character sheets from PNG parts, in a dialog or, with
// --out, from the command line.
#include "CommandLine.h"
#include "ComposerDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <cstdio>

using namespace pastiche;

namespace {

// Qt aborts when it finds no display for a window; say it instead.
bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int runDialog(const Options& options)
{
    const QString graphics = options.graphicsDir.isEmpty()
                                 ? defaultGraphicsDir(QCoreApplication::applicationDirPath())
                                 : options.graphicsDir;
    if (options.screenshot.isEmpty()) {
        ComposerDialog dialog(graphics);
        dialog.exec();
        return 0;
    }

    // A picture of the dialog as the display shows it, for checking the tool
    // on a machine without a screen (under Xvfb or Qt's offscreen platform).
    // Nobody is there to close a warning, so warnings go to standard error.
    QTextStream err(stderr);
    ComposerDialog dialog(graphics, [&err](const QString& title, const QString& text) {
        err << "Pastiche: " << title << ": " << text << '\n';
        err.flush();
    });
    int status = 0;
    QTimer::singleShot(500, &dialog, [&] {
        QImage shot;
        if (QScreen* screen = dialog.screen(); screen && dialog.windowHandle())
            shot = screen->grabWindow(dialog.winId()).toImage();
        if (shot.isNull() || shot.size() != dialog.size())
            shot = dialog.grab().toImage();
        QString why;
        if (!writeSheetPng(shot, options.screenshot, &why)) {
            err << "Pastiche: cannot write " << options.screenshot << ": " << why << '\n';
            status = 1;
        }
        dialog.reject();
    });
    dialog.exec();
    QCoreApplication::processEvents();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // The command line is read before any application object exists: a wrong
    // one, --help, --version and composing with --out never need a display.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const ParsedOptions parsed = parseCommandLine(args);
    QTextStream err(stderr);
    if (!parsed.error.isEmpty()) {
        err << "Pastiche: " << parsed.error << "\n\n" << usageText();
        return 2;
    }
    QTextStream out(stdout);
    switch (parsed.options.mode) {
    case Options::Mode::Help:
        out << usageText();
        return 0;
    case Options::Mode::Version:
        out << "Pastiche " << PASTICHE_VERSION << '\n';
        return 0;
    case Options::Mode::Compose: {
        QCoreApplication app(argc, argv);
        const QString graphics = parsed.options.graphicsDir.isEmpty()
                                     ? defaultGraphicsDir(QCoreApplication::applicationDirPath())
                                     : parsed.options.graphicsDir;
        return runCompose(parsed.options, graphics, err);
    }
    case Options::Mode::Dialog:
        break;
    }
    if (!displayAvailable()) {
        err << "Pastiche: there is no display to show the dialog on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
               "Compose without the dialog with --set NAME --out FILE.png, or run under xvfb-run.\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pastiche"));
    QApplication::setApplicationVersion(QStringLiteral(PASTICHE_VERSION));
    // The desktop finds the installed pastiche.desktop, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("pastiche"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pastiche")));
    return runDialog(parsed.options);
}

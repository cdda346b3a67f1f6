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

int runDialog(const Options& options, QApplication& app)
{
    const QString graphics = options.graphicsDir.isEmpty()
                                 ? defaultGraphicsDir(QCoreApplication::applicationDirPath())
                                 : options.graphicsDir;
    ComposerDialog dialog(graphics);
    if (options.screenshot.isEmpty()) {
        dialog.exec();
        return 0;
    }

    // A picture of the dialog as the display shows it, for checking the tool
    // on a machine without a screen (under Xvfb).
    int status = 0;
    QTimer::singleShot(500, &dialog, [&] {
        QImage shot;
        if (QScreen* screen = dialog.screen(); screen && dialog.windowHandle())
            shot = screen->grabWindow(dialog.winId()).toImage();
        if (shot.isNull() || shot.size() != dialog.size())
            shot = dialog.grab().toImage();
        QString why;
        if (!writeSheetPng(shot, options.screenshot, &why)) {
            QTextStream(stderr) << "Pastiche: cannot write " << options.screenshot << ": " << why << '\n';
            status = 1;
        }
        dialog.reject();
    });
    dialog.exec();
    app.processEvents();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList rawArgs;
    for (int i = 0; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);

    if (needsNoDisplay(rawArgs)) {
        QCoreApplication app(argc, argv);
        QTextStream err(stderr);
        const ParsedOptions parsed = parseCommandLine(QCoreApplication::arguments());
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
            const QString graphics = parsed.options.graphicsDir.isEmpty()
                                         ? defaultGraphicsDir(QCoreApplication::applicationDirPath())
                                         : parsed.options.graphicsDir;
            return runCompose(parsed.options, graphics, err);
        }
        case Options::Mode::Dialog:
            break;
        }
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pastiche"));
    QApplication::setApplicationVersion(QStringLiteral(PASTICHE_VERSION));
    // The desktop finds the installed pastiche.desktop, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("pastiche"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pastiche")));
    const ParsedOptions parsed = parseCommandLine(QApplication::arguments());
    if (!parsed.error.isEmpty()) {
        QTextStream(stderr) << "Pastiche: " << parsed.error << "\n\n" << usageText();
        return 2;
    }
    return runDialog(parsed.options, app);
}

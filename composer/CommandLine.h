// Command-line options of Pastiche and the composing mode that runs without
// the dialog.
#pragma once

#include "SetSettings.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <optional>

namespace pastiche {

struct Options {
    enum class Mode { Dialog, Compose, Help, Version };
    Mode mode = Mode::Dialog;
    QString graphicsDir;                                  // "" = the default folder
    QString setName;
    std::array<std::optional<QString>, kPartCount> parts;  // file per part; "" = none
    bool leftHalf = false;
    QString out;
    QString screenshot;   // dialog mode: save a picture of the window there, then quit
};

struct ParsedOptions {
    Options options;
    QString error;   // non-empty when the command line is wrong
};

// args include the program name, as QCoreApplication::arguments() gives them.
ParsedOptions parseCommandLine(const QStringList& args);

QString usageText();

// "Graphics" beside the executable; when the program is installed, the shared
// data folder next to its bin folder.
QString defaultGraphicsDir(const QString& applicationDir);

// Composes the sheet given by the options and writes it to options.out, with
// the same drawing as the dialog's save. Messages go to err. Returns the exit
// status: 0 written, 1 failed.
int runCompose(const Options& options, const QString& graphicsDir, QTextStream& err);

}  // namespace pastiche

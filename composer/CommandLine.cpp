/*
 * Turns the program's arguments into an Options record, and runs the composing mode that writes a
 * sheet without the dialog. parseCommandLine checks in a fixed order and stops at the first
 * problem, leaving its message in ParsedOptions::error: parse errors, stray arguments, help,
 * version, repeated single options, part specs, then the mode rules. runCompose loads the named
 * set into a LayerStack and checks its size. It then selects each requested part file among the
 * names the dialog would list, and writes the composed sheet with writeSheetPng, sending every
 * message to the given stream. defaultGraphicsDir supplies the graphics folder when none is given.
 */
#include "CommandLine.h"

#include "ImageSetFolder.h"
#include "LayerStack.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace pastiche {

namespace {

// The options parseCommandLine registers. Those with a value name (DIR, NAME, N=FILE, FILE) take a
// value, and the rest are flags. Their descriptions stay empty because usageText prints its own
// help.
struct OptionSet {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption graphics{QStringLiteral("graphics"), QString(), QStringLiteral("DIR")};
    QCommandLineOption set{QStringLiteral("set"), QString(), QStringLiteral("NAME")};
    QCommandLineOption part{QStringLiteral("part"), QString(), QStringLiteral("N=FILE")};
    QCommandLineOption half{QStringLiteral("half")};
    QCommandLineOption out{QStringLiteral("out"), QString(), QStringLiteral("FILE")};
    QCommandLineOption screenshot{QStringLiteral("screenshot"), QString(), QStringLiteral("FILE")};
};

}  // namespace

// Written by hand rather than taken from the parser, so it has to be kept in step with OptionSet
// and the checks in parseCommandLine.
QString usageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  Pastiche [--graphics DIR]\n"
        "      Opens the composer dialog on the image sets in DIR.\n"
        "  Pastiche [--graphics DIR] --set NAME [--part N=FILE]... [--half] --out FILE.png\n"
        "      Composes a sheet without the dialog and writes it as PNG.\n"
        "\n"
        "Options:\n"
        "  --graphics DIR   folder of the image sets (default: \"Graphics\" beside the program)\n"
        "  --set NAME       image set (a sub-folder of the graphics folder)\n"
        "  --part N=FILE    file of part N (1 to 8, in the order of the set's setting.txt);\n"
        "                   FILE is a file name inside the part's folder; N= chooses none.\n"
        "                   Parts not given are left empty.\n"
        "  --half           use only the left half of every part (8 directions to 4)\n"
        "  --out FILE       the PNG file to write\n"
        "  --screenshot FILE  dialog mode: save a picture of the dialog to FILE and quit\n"
        "  --version        print the version\n"
        "  -h, --help       print this help\n");
}

ParsedOptions parseCommandLine(const QStringList& args)
{
    ParsedOptions result;
    Options& o = result.options;
    OptionSet opts;
    QCommandLineParser parser;
    parser.addOptions({opts.help, opts.version, opts.graphics, opts.set, opts.part, opts.half,
                       opts.out, opts.screenshot});
    // parse() rather than process(), so a bad command line comes back as text instead of ending
    // the program, and the caller decides how to report it.
    if (!parser.parse(args)) {
        result.error = parser.errorText();
        return result;
    }
    // Any positional argument is refused, and only the first one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front());
        return result;
    }
    // Help and version return before any other check, so they win even over options that would
    // otherwise be refused.
    if (parser.isSet(opts.help)) {
        o.mode = Options::Mode::Help;
        return result;
    }
    if (parser.isSet(opts.version)) {
        o.mode = Options::Mode::Version;
        return result;
    }
    // value() on a repeated option gives only the last value, so repeats of the one-value options
    // are refused here instead. --part may repeat, and --half is a flag.
    for (const QCommandLineOption* single : {&opts.graphics, &opts.set, &opts.out, &opts.screenshot}) {
        if (parser.values(*single).size() > 1) {
            result.error = QStringLiteral("--%1 given more than once").arg(single->names().front());
            return result;
        }
    }
    o.graphicsDir = parser.value(opts.graphics);
    o.setName = parser.value(opts.set);
    o.leftHalf = parser.isSet(opts.half);
    o.out = parser.value(opts.out);
    o.screenshot = parser.value(opts.screenshot);

    for (const QString& choice : parser.values(opts.part)) {
        const qsizetype eq = choice.indexOf(u'=');
        bool isNumber = false;
        // eq > 0 demands at least one character before '='. For '3=red.png', eq is 1, n is 3 and
        // isNumber is true. For '=red.png' or 'red.png', isNumber stays false and the spec is
        // refused.
        const int n = eq > 0 ? choice.left(eq).toInt(&isNumber) : 0;
        if (!isNumber || n < 1 || n > kPartCount) {
            result.error = QStringLiteral("--part takes N=FILE with N from 1 to %1, not '%2'")
                               .arg(kPartCount)
                               .arg(choice);
            return result;
        }
        // For '2=', eq is 1 and mid(2) is empty; the empty string is kept and means no file for
        // that part.
        const QString file = choice.mid(eq + 1);
        // The empty choice skips the name check, and any other file must pass isSafeFolderName
        // before it is used inside the part folder.
        if (!file.isEmpty() && !isSafeFolderName(file)) {
            result.error = QStringLiteral("--part %1: '%2' is not a file name inside the part folder")
                               .arg(n)
                               .arg(file);
            return result;
        }
        // Entries are std::optional, so an engaged but empty entry from 'N=' still counts as
        // given, and a second --part N is refused.
        if (o.parts[n - 1]) {
            result.error = QStringLiteral("--part %1 given more than once").arg(n);
            return result;
        }
        // The user's N counts from 1, while the array counts from 0.
        o.parts[n - 1] = file;
    }

    // --out alone selects compose mode; an empty --out value is refused rather than read as dialog
    // mode.
    const bool composing = parser.isSet(opts.out);
    if (composing) {
        if (o.out.isEmpty()) {
            result.error = QStringLiteral("--out needs a file name");
            return result;
        }
        if (o.setName.isEmpty()) {
            result.error = QStringLiteral("--out needs --set NAME");
            return result;
        }
        // --screenshot only has a meaning in dialog mode.
        if (parser.isSet(opts.screenshot)) {
            result.error = QStringLiteral("--screenshot belongs to the dialog, not to --out");
            return result;
        }
        o.mode = Options::Mode::Compose;
    } else if (parser.isSet(opts.set) || parser.isSet(opts.part) || o.leftHalf) {
        result.error = QStringLiteral("--set, --part and --half need --out FILE");
        return result;
    }
    return result;
}

// Prefers a Graphics folder beside the program, then ../share/pastiche/Graphics with the '..'
// resolved; for /usr/bin that is /usr/share/pastiche/Graphics. When neither exists, the path
// beside the program is returned, so later messages name a concrete folder.
QString defaultGraphicsDir(const QString& applicationDir)
{
    const QDir appDir(applicationDir);
    const QString beside = appDir.filePath(QStringLiteral("Graphics"));
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed =
        QDir::cleanPath(appDir.filePath(QStringLiteral("../share/pastiche/Graphics")));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}

// Returns 0 after writing the sheet and 1 at the first failure. Warnings about refused part names
// or an unreadable back layer are written, but the run goes on.
int runCompose(const Options& options, const QString& graphicsDir, QTextStream& err)
{
    // Prefixes and flushes each message and yields exit status 1, so each failure is a single
    // 'return fail(...)'.
    const auto fail = [&err](const QString& message) {
        err << "Pastiche: " << message << '\n';
        err.flush();
        return 1;
    };

    LayerStack stack;
    switch (stack.loadSet(graphicsDir, options.setName)) {
    case LayerStack::LoadStatus::MissingSet:
        return fail(QStringLiteral("no image set '%1' in %2").arg(options.setName, graphicsDir));
    case LayerStack::LoadStatus::MissingSettings:
        return fail(QStringLiteral("the image set '%1' has no setting.txt").arg(options.setName));
    case LayerStack::LoadStatus::UnreadableSettings:
        return fail(QStringLiteral("cannot read setting.txt of the image set '%1'").arg(options.setName));
    case LayerStack::LoadStatus::Loaded:
        break;
    }
    const SetSettings& settings = stack.settings();
    for (const QString& name : settings.refusedNames)
        err << "Pastiche: warning: part name '" << name << "' in setting.txt is not a folder name; ignored\n";

    // The message gives both sizes read from setting.txt and the allowed limit.
    if (!stack.sizeUsable()) {
        return fail(QStringLiteral("setting.txt of '%1' gives no usable sheet size (Xsize: %2, Ysize: %3; "
                                   "each must be 1 to %4)")
                        .arg(options.setName)
                        .arg(settings.xsize)
                        .arg(settings.ysize)
                        .arg(kMaxSheetSide));
    }
    // A size that passes sizeUsable can still give an empty sheet in left-half mode, when the left
    // half has no width.
    if (stack.sheetSize(options.leftHalf).isEmpty())
        return fail(QStringLiteral("the sheet is too narrow to take its left half"));

    for (int p = 0; p < kPartCount; ++p) {
        // Parts not given, or given as 'N=', are never selected and stay empty in the sheet.
        if (!options.parts[p] || options.parts[p]->isEmpty())
            continue;
        const QString& wanted = *options.parts[p];
        // A file for a slot that the set's setting.txt does not use is an error rather than being
        // dropped.
        if (!settings.parts[p].used())
            return fail(QStringLiteral("part %1 is not used by the image set '%2'").arg(p + 1).arg(options.setName));
        const QString& partName = settings.parts[p].name;
        if (stack.partFolder(p).isEmpty())
            return fail(QStringLiteral("the image set '%1' has no folder for part %2 (%3)")
                            .arg(options.setName)
                            .arg(p + 1)
                            .arg(partName));
        // The same names the dialog lists, found without regard to case.
        QString file;
        // An exact match ends the search. Otherwise the first case-insensitive match in listed
        // order is kept: with 'Red.png' listed before 'red.png' and 'red.png' wanted, the exact
        // name still wins.
        for (const QString& listed : stack.partFiles(p)) {
            if (listed == wanted) {
                file = listed;
                break;
            }
            if (file.isEmpty() && listed.compare(wanted, Qt::CaseInsensitive) == 0)
                file = listed;
        }
        if (file.isEmpty())
            return fail(QStringLiteral("part %1 (%2) has no file '%3'").arg(p + 1).arg(partName, wanted));
        // A main image that cannot be read is fatal. A back layer that exists but cannot be read
        // only warns, and the part is drawn without it.
        const LayerStack::Selection chosen = stack.select(p, file);
        if (!chosen.mainLoaded)
            return fail(QStringLiteral("cannot read %1: %2")
                            .arg(QDir(stack.partFolder(p)).filePath(file), chosen.mainError));
        if (chosen.backFound && !chosen.backLoaded)
            err << "Pastiche: warning: cannot read the back layer of " << file << "; drawn without it\n";
    }

    QString why;
    // compose gets the same leftHalf flag that sheetSize was checked with above; why receives
    // writeSheetPng's reason on failure.
    if (!writeSheetPng(stack.compose(options.leftHalf), options.out, &why))
        return fail(QStringLiteral("cannot write %1: %2").arg(options.out, why));
    // Flushes the warnings written without fail before reporting success.
    err.flush();
    return 0;
}

}  // namespace pastiche

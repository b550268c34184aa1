// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

struct Options
{
    QCommandLineOption play{"play", "Replay FILE without a window, then print what was done."};
    QCommandLineOption stop{"stop", "Stop every run of the clicker that is running, and exit."};
    QCommandLineOption capture{
        "capture", "Start picking a spot in the window of the clicker that is running, and exit."};
    QCommandLineOption toggle{"toggle", "Start the clicker that is running when it does not click, "
                                        "stop it when it does, and exit."};
    QCommandLineOption rounds{"rounds", "End after N passes over the list.", "N"};
    QCommandLineOption duration{
        "duration",
        "End after DURATION: a number with ms, s, m or h (30s, 1.5m; seconds when bare).",
        "DURATION"};
    QCommandLineOption button{"button", "Click with BUTTON: left (default), right or middle.",
                              "BUTTON"};
    QCommandLineOption doubleClick{"double", "Double-click at each point."};
    QCommandLineOption hold{"hold", "Hold the button down MS milliseconds (default 0).", "MS"};
    QCommandLineOption jitterMs{
        "jitter-ms", "Vary each delay at random within plus or minus J milliseconds.", "J"};
    QCommandLineOption jitterPx{"jitter-px", "Click at random within R pixels of each point.", "R"};
    QCommandLineOption seed{"seed", "Seed the variation with S, to repeat a run exactly.", "S"};
    QCommandLineOption atPointer{
        "at-pointer", "Click wherever the pointer is at each click, with the list's delays."};
    QCommandLineOption language{
        "lang",
        "Show the window in LANGUAGE: zh (Chinese) or en (English); the system's otherwise.",
        "LANGUAGE"};

    QList<QCommandLineOption> runOptions() const
    {
        return {rounds, duration, button, doubleClick, hold, jitterMs, jitterPx, seed, atPointer};
    }
};

void setUp(QCommandLineParser &parser, const Options &options)
{
    parser.setApplicationDescription(
        "Replays mouse clicks from a list of points.\n"
        "Without --play, shows the window, with FILE imported when one is given.\n"
        "--stop, --toggle and --capture reach the clicker already running, for a desktop's "
        "shortcut "
        "keys.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(options.play);
    parser.addOption(options.stop);
    parser.addOption(options.capture);
    parser.addOption(options.toggle);
    parser.addOption(options.language);
    for (const QCommandLineOption &option : options.runOptions())
        parser.addOption(option);
    parser.addPositionalArgument("FILE", "A point file: one x,y,delay,note a line.", "[FILE]");
}

// The whole number in `text` if it lies from `least` to `most`.
std::optional<long long> wholeNumber(const QString &text, long long least, long long most)
{
    static const QRegularExpression digits("^[0-9]+$");
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

CommandLine failure(const QString &error)
{
    CommandLine result;
    result.action = CommandLine::Action::Fail;
    result.error = error;
    return result;
}

// The arguments before "--", after which everything is a file name.
QStringList optionArguments(const QStringList &arguments)
{
    const int end = arguments.indexOf("--");
    return end < 0 ? arguments : QStringList(arguments.mid(0, end));
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    setUp(parser, options);
    if (!parser.parse(arguments))
        return failure(parser.errorText());
    if (parser.isSet("help") || parser.isSet("help-all")) {
        CommandLine result;
        result.action = CommandLine::Action::ShowHelp;
        return result;
    }
    if (parser.isSet("version")) {
        CommandLine result;
        result.action = CommandLine::Action::ShowVersion;
        return result;
    }

    for (const QCommandLineOption *request : {&options.stop, &options.capture, &options.toggle}) {
        if (!parser.isSet(*request))
            continue;
        const QString name = request->names().constFirst();
        QStringList given = parser.optionNames();
        given.removeDuplicates();
        if (given.size() > 1 || !parser.positionalArguments().isEmpty())
            return failure(QStringLiteral("--%1 goes alone").arg(name));
        CommandLine result;
        result.action = request == &options.stop      ? CommandLine::Action::StopRunning
                        : request == &options.capture ? CommandLine::Action::CaptureRunning
                                                      : CommandLine::Action::ToggleRunning;
        return result;
    }

    CommandLine result;
    if (parser.isSet(options.language)) {
        const QString text = parser.value(options.language);
        if (text != "zh" && text != "en")
            return failure(QStringLiteral("--lang takes zh or en, not '%1'").arg(text));
        result.language = text;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return failure(QStringLiteral("one FILE at most, not %1").arg(files.size()));
    if (!files.isEmpty())
        result.file = files.first();
    if (!parser.isSet(options.play)) {
        for (const QCommandLineOption &option : options.runOptions()) {
            if (parser.isSet(option))
                return failure(
                    QStringLiteral("--%1 is for --play").arg(option.names().constFirst()));
        }
        return result;
    }

    result.action = CommandLine::Action::Play;
    if (result.file.isEmpty())
        return failure("--play needs a FILE to play");
    RunOptions &run = result.options;
    const int intMax = std::numeric_limits<int>::max();
    if (parser.isSet(options.rounds)) {
        const QString text = parser.value(options.rounds);
        const std::optional<long long> rounds = wholeNumber(text, 1, intMax);
        if (!rounds)
            return failure(
                QStringLiteral("--rounds takes a whole number of 1 or more, not '%1'").arg(text));
        run.rounds = int(*rounds);
    }
    if (parser.isSet(options.duration)) {
        const QString text = parser.value(options.duration);
        const std::optional<std::chrono::milliseconds> duration = durationFromText(text);
        if (!duration)
            return failure(QStringLiteral("--duration takes a time above 0 such as 500ms, 30s, "
                                          "2m or 1h, not '%1'")
                               .arg(text));
        run.duration = *duration;
    }
    if (parser.isSet(options.button)) {
        const QString text = parser.value(options.button);
        const auto named = std::find_if(
            std::begin(mouseButtons), std::end(mouseButtons),
            [name = text.toLower()](const MouseButtonName &button) { return name == button.name; });
        if (named == std::end(mouseButtons))
            return failure(
                QStringLiteral("--button takes left, right or middle, not '%1'").arg(text));
        run.button = named->button;
    }
    run.doubleClick = parser.isSet(options.doubleClick);
    if (parser.isSet(options.atPointer))
        run.place = RunOptions::Place::Pointer;
    const struct
    {
        const QCommandLineOption &option;
        int &value;
        const char *unit;
    } counts[] = {{options.jitterMs, run.jitterMs, "milliseconds"},
                  {options.jitterPx, run.jitterPx, "pixels"}};
    for (const auto &count : counts) {
        if (!parser.isSet(count.option))
            continue;
        const QString text = parser.value(count.option);
        const std::optional<long long> value = wholeNumber(text, 0, intMax);
        if (!value)
            return failure(QStringLiteral("--%1 takes a whole number of %2, 0 or more, not '%3'")
                               .arg(count.option.names().constFirst(), count.unit, text));
        count.value = int(*value);
    }
    if (parser.isSet(options.hold)) {
        const QString text = parser.value(options.hold);
        const std::optional<long long> hold = wholeNumber(text, 0, intMax);
        if (!hold)
            return failure(
                QStringLiteral("--hold takes a whole number of milliseconds, 0 or more, not '%1'")
                    .arg(text));
        run.hold = std::chrono::milliseconds(*hold);
    }
    if (parser.isSet(options.seed)) {
        const QString text = parser.value(options.seed);
        bool ok = false;
        const qulonglong seed = text.toULongLong(&ok);
        static const QRegularExpression digits("^[0-9]+$");
        if (!ok || !digits.match(text).hasMatch())
            return failure(QStringLiteral("--seed takes a whole number from 0 to %1, not '%2'")
                               .arg(std::numeric_limits<quint64>::max())
                               .arg(text));
        run.seed = seed;
    }
    return result;
}

QString commandLineHelp()
{
    const Options options;
    QCommandLineParser parser;
    setUp(parser, options);
    // The toolkit's usage line names the program by the path it was started from, on Windows the
    // whole path of clicker.exe: the user types `clicker`.
    QString help = parser.helpText();
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        const int at = help.indexOf(arguments.constFirst());
        if (at >= 0)
            help.replace(at, arguments.constFirst().size(), QStringLiteral("clicker"));
    }
    return help;
}

bool asksToPlay(const QStringList &arguments)
{
    return optionArguments(arguments).contains("--play");
}

bool asksForHelpOrVersion(const QStringList &arguments)
{
    for (const QString &argument : optionArguments(arguments)) {
        if (argument == "-h" || argument == "--help" || argument == "-?" ||
            argument == "--help-all" || argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

bool asksRunningProgram(const QStringList &arguments)
{
    const QStringList options = optionArguments(arguments);
    return options.contains("--stop") || options.contains("--capture") ||
           options.contains("--toggle");
}

std::optional<std::chrono::milliseconds> durationFromText(const QString &text)
{
    static const QRegularExpression form("^([0-9]+(?:\\.[0-9]+)?)(ms|s|m|h)?$");
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2);
    const double perUnit = unit == "ms" ? 1 : unit == "m" ? 60e3 : unit == "h" ? 3600e3 : 1e3;
    const double ms = std::round(match.captured(1).toDouble() * perUnit);
    // Past some ten thousand years the number is no longer a time anyone waits for.
    if (ms < 1 || ms > 1e15)
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(ms));
}

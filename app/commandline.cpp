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

// One option object serves both for registration in setUp and for the later isSet and value
// lookups, so a name is spelled once. The texts are translated while the object is built; a
// translator has to be installed before then to have any effect on them. An option with a value
// name such as "N" takes a value, the others are plain flags.
struct Options
{
    QCommandLineOption play{"play", QCoreApplication::translate(
                                        "CommandLine", "不开窗口重放 FILE，然后打印做了什么。")};
    QCommandLineOption stop{
        "stop",
        QCoreApplication::translate("CommandLine", "停止正在运行的连点器的每个运行，然后退出。")};
    QCommandLineOption capture{
        "capture", QCoreApplication::translate("CommandLine",
                                               "在正在运行的连点器的窗口中开始取点，然后退出。")};
    QCommandLineOption toggle{
        "toggle",
        QCoreApplication::translate(
            "CommandLine", "正在运行的连点器没在点击时启动它，在点击时停止它，然后退出。")};
    QCommandLineOption rounds{
        "rounds", QCoreApplication::translate("CommandLine", "把列表走完 N 遍后结束。"), "N"};
    QCommandLineOption duration{
        "duration",
        QCoreApplication::translate(
            "CommandLine", "DURATION 后结束：数字加 ms、s、m 或 h（30s、1.5m；只有数字时为秒）。"),
        "DURATION"};
    QCommandLineOption button{
        "button",
        QCoreApplication::translate(
            "CommandLine", "用 BUTTON 点击：left（左键，默认）、right（右键）或 middle（中键）。"),
        "BUTTON"};
    QCommandLineOption doubleClick{"double",
                                   QCoreApplication::translate("CommandLine", "在每个点双击。")};
    QCommandLineOption hold{
        "hold", QCoreApplication::translate("CommandLine", "按住按键 MS 毫秒（默认 0）。"), "MS"};
    QCommandLineOption jitterMs{
        "jitter-ms",
        QCoreApplication::translate("CommandLine", "每个延时在正负 J 毫秒内随机变化。"), "J"};
    QCommandLineOption jitterPx{
        "jitter-px", QCoreApplication::translate("CommandLine", "在每个点 R 像素以内随机点击。"),
        "R"};
    QCommandLineOption seed{"seed",
                            QCoreApplication::translate(
                                "CommandLine", "用 S 作为随机变化的种子，以便完全重复一次运行。"),
                            "S"};
    QCommandLineOption atPointer{
        "at-pointer",
        QCoreApplication::translate("CommandLine", "每次都在指针所在处点击，使用列表的延时。")};
    QCommandLineOption stopOnMove{
        "stop-on-move",
        QCoreApplication::translate("CommandLine", "亲手移动鼠标几个像素以上时结束重放。")};
    QCommandLineOption language{
        "lang",
        QCoreApplication::translate(
            "CommandLine",
            "用 LANGUAGE 显示窗口和命令行的文字：zh（中文）或 en（英文）；否则用系统的语言。"),
        "LANGUAGE"};

    // These options have a meaning only for a play. setUp registers what is listed here and
    // parseCommandLine refuses the same list when --play is absent, so a new run option belongs
    // here too: left out, it would be unknown to the parser.
    QList<QCommandLineOption> runOptions() const
    {
        return {rounds,   duration, button, doubleClick, hold,
                jitterMs, jitterPx, seed,   atPointer,   stopOnMove};
    }
};

// Shared by parseCommandLine and commandLineHelp, so the help describes exactly the options that
// are parsed. It has to run before parse() or helpText(); the help lists the options in the order
// they are added.
void setUp(QCommandLineParser &parser, const Options &options)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "按点的列表重放鼠标点击。\n不带 --play 时显示窗口，给出 FILE 时导入它。\n--stop、--toggle "
        "和 --capture 作用于已在运行的连点器，供桌面的快捷键使用。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(options.play);
    parser.addOption(options.stop);
    parser.addOption(options.capture);
    parser.addOption(options.toggle);
    parser.addOption(options.language);
    for (const QCommandLineOption &option : options.runOptions())
        parser.addOption(option);
    parser.addPositionalArgument(
        "FILE", QCoreApplication::translate("CommandLine", "点文件：每行一个 x,y,延时,备注。"),
        "[FILE]");
}

// The whole number in `text` if it lies from `least` to `most`.
std::optional<long long> wholeNumber(const QString &text, long long least, long long most)
{
    // toLongLong alone would also accept a sign, as in "+5", so the form is checked first.
    static const QRegularExpression digits("^[0-9]+$");
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    // `ok` is false when the digits overflow long long, as 99999999999999999999 does. The range
    // test lets callers narrow to int: with `most` at the largest int, 3000000000 is refused
    // instead of wrapping.
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

// Starts from a fresh result, so nothing that was read before the error reaches the caller: the
// file and run options are at their defaults.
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
    // For `clicker -- --play` this leaves only `clicker`: the --play there names a file.
    const int end = arguments.indexOf("--");
    return end < 0 ? arguments : QStringList(arguments.mid(0, end));
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    setUp(parser, options);
    // parse() only reports failure, where process() would print a message and end the program
    // itself; here the caller decides what to do with the result.
    if (!parser.parse(arguments))
        return failure(parser.errorText());
    // Help and version come before the other checks, so `--help --rounds 0` shows the help instead
    // of complaining about the rounds. Given both, help wins.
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

    // Pointers into `options`, so that the address can tell below which request was found. The
    // first one set in this order is the one an error names: `--toggle --stop` complains about
    // --stop.
    for (const QCommandLineOption *request : {&options.stop, &options.capture, &options.toggle}) {
        if (!parser.isSet(*request))
            continue;
        const QString name = request->names().constFirst();
        // The parser lists an option once for each time it was given. Without the duplicates,
        // `--stop --stop` still counts as one request, while `--stop --lang en` has two names and
        // is refused.
        QStringList given = parser.optionNames();
        given.removeDuplicates();
        if (given.size() > 1 || !parser.positionalArguments().isEmpty())
            return failure(
                QCoreApplication::translate("CommandLine", "--%1 不能与其他参数同用").arg(name));
        CommandLine result;
        result.action = request == &options.stop      ? CommandLine::Action::StopRunning
                        : request == &options.capture ? CommandLine::Action::CaptureRunning
                                                      : CommandLine::Action::ToggleRunning;
        return result;
    }

    CommandLine result;
    // Checked ahead of the split between window and play, as --lang goes with either.
    if (parser.isSet(options.language)) {
        const QString text = parser.value(options.language);
        if (text != "zh" && text != "en")
            return failure(
                QCoreApplication::translate("CommandLine", "--lang 取 zh 或 en，不是“%1”")
                    .arg(text));
        result.language = text;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return failure(QCoreApplication::translate("CommandLine", "最多一个 FILE，不是 %1 个")
                           .arg(files.size()));
    if (!files.isEmpty())
        result.file = files.first();
    // Without --play the action stays ShowWindow and a FILE is one to import. Run options are
    // refused here, not silently ignored.
    if (!parser.isSet(options.play)) {
        for (const QCommandLineOption &option : options.runOptions()) {
            if (parser.isSet(option))
                return failure(QCoreApplication::translate("CommandLine", "--%1 只用于 --play")
                                   .arg(option.names().constFirst()));
        }
        return result;
    }

    result.action = CommandLine::Action::Play;
    // Also catches a FILE given as an empty argument, which passes the count above.
    if (result.file.isEmpty())
        return failure(QCoreApplication::translate("CommandLine", "--play 需要一个要重放的 FILE"));
    // A reference into the result: what is set below lands in result.options, and a value whose
    // option was not given keeps the default from RunOptions.
    RunOptions &run = result.options;
    const int intMax = std::numeric_limits<int>::max();
    if (parser.isSet(options.rounds)) {
        const QString text = parser.value(options.rounds);
        const std::optional<long long> rounds = wholeNumber(text, 1, intMax);
        if (!rounds)
            return failure(
                QCoreApplication::translate("CommandLine", "--rounds 取 1 或更大的整数，不是“%1”")
                    .arg(text));
        run.rounds = int(*rounds);
    }
    if (parser.isSet(options.duration)) {
        const QString text = parser.value(options.duration);
        const std::optional<std::chrono::milliseconds> duration = durationFromText(text);
        if (!duration)
            return failure(
                QCoreApplication::translate(
                    "CommandLine", "--duration 取大于 0 的时间，如 500ms、30s、2m 或 1h，不是“%1”")
                    .arg(text));
        run.duration = *duration;
    }
    if (parser.isSet(options.button)) {
        const QString text = parser.value(options.button);
        // Lowered before the comparison, so "Right" and "right" are looked up alike; the error
        // still quotes the text as typed.
        const auto named = std::find_if(
            std::begin(mouseButtons), std::end(mouseButtons),
            [name = text.toLower()](const MouseButtonName &button) { return name == button.name; });
        if (named == std::end(mouseButtons))
            return failure(QCoreApplication::translate(
                               "CommandLine", "--button 取 left、right 或 middle，不是“%1”")
                               .arg(text));
        run.button = named->button;
    }
    // Unlike the values set under an `if`, this one and stopOnMove are overwritten either way:
    // absent means false, whatever the default in RunOptions.
    run.doubleClick = parser.isSet(options.doubleClick);
    if (parser.isSet(options.atPointer))
        run.place = RunOptions::Place::Pointer;
    run.stopOnMove = parser.isSet(options.stopOnMove);
    // Each row ties an option to the field it fills. `value` is a reference, so assigning to it in
    // the loop writes into `run` although the table is const. The unit is only marked for
    // translation here and is translated when an error needs it.
    const struct
    {
        const QCommandLineOption &option;
        int &value;
        const char *unit;
    } counts[] = {{options.jitterMs, run.jitterMs, QT_TRANSLATE_NOOP("CommandLine", "毫秒")},
                  {options.jitterPx, run.jitterPx, QT_TRANSLATE_NOOP("CommandLine", "像素")}};
    for (const auto &count : counts) {
        if (!parser.isSet(count.option))
            continue;
        const QString text = parser.value(count.option);
        const std::optional<long long> value = wholeNumber(text, 0, intMax);
        // The three texts go into one arg() call, which replaces the markers in a single pass: a
        // "%1" typed by the user is shown as it is.
        if (!value)
            return failure(
                QCoreApplication::translate("CommandLine", "--%1 取 0 或更大的整数（%2），不是“%3”")
                    .arg(count.option.names().constFirst(),
                         QCoreApplication::translate("CommandLine", count.unit), text));
        count.value = int(*value);
    }
    if (parser.isSet(options.hold)) {
        const QString text = parser.value(options.hold);
        const std::optional<long long> hold = wholeNumber(text, 0, intMax);
        if (!hold)
            return failure(
                QCoreApplication::translate("CommandLine", "--hold 取 0 或更大的毫秒数，不是“%1”")
                    .arg(text));
        run.hold = std::chrono::milliseconds(*hold);
    }
    // wholeNumber cannot serve here: a seed may be as large as 18446744073709551615, twice what
    // long long holds.
    if (parser.isSet(options.seed)) {
        const QString text = parser.value(options.seed);
        bool ok = false;
        const qulonglong seed = text.toULongLong(&ok);
        static const QRegularExpression digits("^[0-9]+$");
        // The digits test refuses a sign, `ok` refuses overflow such as 18446744073709551616. The
        // typed text is filled in last, so no later arg() can replace markers inside it.
        if (!ok || !digits.match(text).hasMatch())
            return failure(
                QCoreApplication::translate("CommandLine", "--seed 取 0 到 %1 的整数，不是“%2”")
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
        // Replaces the first occurrence only: "Usage: /opt/bin/clicker [options]" becomes "Usage:
        // clicker [options]". If the name is not found, the help stays as the toolkit wrote it.
        const int at = help.indexOf(arguments.constFirst());
        if (at >= 0)
            help.replace(at, arguments.constFirst().size(), QStringLiteral("clicker"));
    }
    return help;
}

// Compares whole arguments without a parser, so it works on the raw list before any application
// object exists.
bool asksToPlay(const QStringList &arguments)
{
    return optionArguments(arguments).contains("--play");
}

// The spellings are those that addHelpOption and addVersionOption in setUp bring in; the two
// places have to agree.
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

// Follows the parser in taking both `--lang en` and `--lang=en` and in letting the last one win:
// `--lang zh --lang=en` gives "en".
QString languageAsked(const QStringList &arguments)
{
    const QStringList options = optionArguments(arguments);
    QString asked;
    for (int i = 1; i < options.size(); ++i) {
        // The step past the value keeps it from being read as an option itself. A --lang at the
        // very end has no value and changes nothing here; parseCommandLine reports it.
        if (options.at(i) == QLatin1String("--lang") && i + 1 < options.size())
            asked = options.at(++i);
        else if (options.at(i).startsWith(QLatin1String("--lang=")))
            asked = options.at(i).mid(7);
    }
    // Only the last value is judged: `--lang zh --lang fr` gives an empty text, and the error that
    // follows is in the system's language.
    return asked == QLatin1String("zh") || asked == QLatin1String("en") ? asked : QString();
}

std::optional<std::chrono::milliseconds> durationFromText(const QString &text)
{
    // A point needs digits on both sides, so ".5s" and "5." do not match; neither do a sign, a
    // space before the unit or a unit in capitals.
    static const QRegularExpression form("^([0-9]+(?:\\.[0-9]+)?)(ms|s|m|h)?$");
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2);
    // Both "s" and a missing unit fall through to 1000 ms. "1.5m" gives 1.5 * 60000 = 90000 ms.
    const double perUnit = unit == "ms" ? 1 : unit == "m" ? 60e3 : unit == "h" ? 3600e3 : 1e3;
    // Rounded before the lower limit is tested: "0.5ms" becomes 1 and passes, "0.4ms" becomes 0
    // and is refused like "0".
    const double ms = std::round(match.captured(1).toDouble() * perUnit);
    // Past some ten thousand years the number is no longer a time anyone waits for.
    if (ms < 1 || ms > 1e15)
        return std::nullopt;
    // The upper limit above also keeps this conversion defined, as 1e15 fits in long long; a
    // number too large even for a double has been refused there.
    return std::chrono::milliseconds(static_cast<long long>(ms));
}

// SPDX-License-Identifier: MIT
#include "app/commandline.h"
#include "window/language.h"

#include <QtTest>

using namespace std::chrono_literals;

// Checks how the program's arguments become an action, a file, run options, a language or an error
// message. Most tests are tables: a _data() function fills the rows, and the test of the same name
// runs once for each, putting "clicker" in front as the program name. Full parsing goes through
// parseCommandLine(), while languageAsked(), asksToPlay(), asksForHelpOrVersion() and
// asksRunningProgram() are checked as separate looks at the same raw arguments. Error rows compare
// English text, so initTestCase() has to choose the language before they run.
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(RunOptions)

namespace {

// Applies `change` to a fresh default RunOptions, so that a row names just the fields that differ
// from the defaults and no row affects another.
RunOptions with(const std::function<void(RunOptions &)> &change)
{
    RunOptions options;
    change(options);
    return options;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void duration_data();
    void duration();
    void language_data();
    void language();
    void looksBeforeTheApplicationExists_data();
    void looksBeforeTheApplicationExists();
    void helpNamesEveryOption();
};

// The texts below are the English ones.
void TestCommandLine::initTestCase()
{
    // QtTest calls this once, before the first test. The error rows and the help test look for
    // literal English words.
    useLanguage(Language::English);
}

void TestCommandLine::parse_data()
{
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<RunOptions>("options");
    QTest::addColumn<QString>("error"); // a part of it

    const RunOptions defaults;
    QTest::newRow("nothing: the window")
        << QStringList{} << Action::ShowWindow << "" << defaults << "";
    QTest::newRow("a file: the window with it")
        << QStringList{"points.txt"} << Action::ShowWindow << "points.txt" << defaults << "";
    // Everything after "--" is a file name, so "--play" is opened in the window here and does not
    // start a run.
    QTest::newRow("a file after --")
        << QStringList{"--", "--play"} << Action::ShowWindow << "--play" << defaults << "";
    QTest::newRow("play") << QStringList{"--play", "p.txt"} << Action::Play << "p.txt" << defaults
                          << "";
    QTest::newRow("play, file first")
        << QStringList{"p.txt", "--play"} << Action::Play << "p.txt" << defaults << "";
    QTest::newRow("rounds") << QStringList{"--play", "--rounds", "3", "p.txt"} << Action::Play
                            << "p.txt" << with([](RunOptions &o) { o.rounds = 3; }) << "";
    QTest::newRow("rounds=") << QStringList{"--play", "--rounds=12", "p.txt"} << Action::Play
                             << "p.txt" << with([](RunOptions &o) { o.rounds = 12; }) << "";
    QTest::newRow("duration 30s") << QStringList{"--play", "--duration", "30s", "p.txt"}
                                  << Action::Play << "p.txt"
                                  << with([](RunOptions &o) { o.duration = 30s; }) << "";
    // Both limits may be given together. The fraction is kept: 1.5 minutes is 1.5 * 60 = 90
    // seconds.
    QTest::newRow("rounds and duration")
        << QStringList{"--play", "--rounds", "2", "--duration", "1.5m", "p.txt"} << Action::Play
        << "p.txt" << with([](RunOptions &o) {
               o.rounds = 2;
               o.duration = 90s;
           })
        << "";
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a signed or floating-point
    // conversion would lose. The row "seed too big" asks for one more and must fail.
    QTest::newRow("every option") << QStringList{"--play",      "--button", "right",
                                                 "--double",    "--hold",   "50",
                                                 "--jitter-ms", "20",       "--jitter-px",
                                                 "3",           "--seed",   "18446744073709551615",
                                                 "p.txt"}
                                  << Action::Play << "p.txt" << with([](RunOptions &o) {
                                         o.button = MouseButton::Right;
                                         o.doubleClick = true;
                                         o.hold = 50ms;
                                         o.jitterMs = 20;
                                         o.jitterPx = 3;
                                         o.seed = 18446744073709551615ULL;
                                     })
                                  << "";
    QTest::newRow("at the pointer")
        << QStringList{"--play", "--at-pointer", "p.txt"} << Action::Play << "p.txt"
        << with([](RunOptions &o) { o.place = RunOptions::Place::Pointer; }) << "";
    QTest::newRow("stop on move") << QStringList{"--play", "--stop-on-move", "p.txt"}
                                  << Action::Play << "p.txt"
                                  << with([](RunOptions &o) { o.stopOnMove = true; }) << "";
    // Button names are matched in any case, unlike duration units and language codes, where "1S"
    // and "EN" are refused.
    QTest::newRow("middle button, any case")
        << QStringList{"--play", "--button", "Middle", "p.txt"} << Action::Play << "p.txt"
        << with([](RunOptions &o) { o.button = MouseButton::Middle; }) << "";
    // Only the seed is set in the expected options, so the row also pins the defaults: left button
    // and a hold of 0.
    QTest::newRow("left button, hold 0, seed 0")
        << QStringList{"--play", "--button", "left", "--hold", "0", "--seed", "0", "p.txt"}
        << Action::Play << "p.txt" << with([](RunOptions &o) { o.seed = 0; }) << "";
    QTest::newRow("help") << QStringList{"--help"} << Action::ShowHelp << "" << defaults << "";
    // Help wins before the check for a file: "--play" alone is an error, but with "-h" it is not.
    QTest::newRow("-h with play") << QStringList{"--play", "-h"} << Action::ShowHelp << ""
                                  << defaults << "";
    QTest::newRow("version") << QStringList{"--version"} << Action::ShowVersion << "" << defaults
                             << "";
    QTest::newRow("stop") << QStringList{"--stop"} << Action::StopRunning << "" << defaults << "";
    // Repeating the option is accepted; "goes alone" is about other options and files.
    QTest::newRow("stop twice") << QStringList{"--stop", "--stop"} << Action::StopRunning << ""
                                << defaults << "";
    QTest::newRow("capture") << QStringList{"--capture"} << Action::CaptureRunning << "" << defaults
                             << "";
    QTest::newRow("toggle") << QStringList{"--toggle"} << Action::ToggleRunning << "" << defaults
                            << "";
    // Help also wins over the rule that --stop goes alone.
    QTest::newRow("help with stop")
        << QStringList{"--stop", "--help"} << Action::ShowHelp << "" << defaults << "";

    // Adds a row that must end in Action::Fail with `reason` somewhere in its message. The file
    // and options are mere fillers to complete the row, since parse() returns before comparing
    // them.
    const auto error = [&](const char *name, const QStringList &arguments, const char *reason) {
        QTest::newRow(name) << arguments << Action::Fail << "" << defaults << reason;
    };
    // "-3" has to be read as the value of --rounds, not as an option of its own, for the message
    // to quote it.
    error("negative rounds", {"--play", "--rounds", "-3", "p.txt"},
          "--rounds takes a whole number of 1 or more, not '-3'");
    error("zero rounds", {"--play", "--rounds", "0", "p.txt"}, "not '0'");
    error("rounds not a number", {"--play", "--rounds", "three", "p.txt"}, "not 'three'");
    // Larger than a 32-bit int can hold (2147483647): refused, not wrapped or cut down to the
    // largest value.
    error("rounds too many", {"--play", "--rounds", "99999999999", "p.txt"}, "not '99999999999'");
    // The option comes last, so no argument is left to be its value. Just the option's name is
    // checked, which leaves the rest of the wording free.
    error("rounds without value", {"--play", "p.txt", "--rounds"}, "rounds");
    error("unparsable duration", {"--play", "--duration", "30 s", "p.txt"},
          "--duration takes a time above 0 such as 500ms, 30s, 2m or 1h, not '30 s'");
    error("duration with an unknown unit", {"--play", "--duration", "3d", "p.txt"}, "not '3d'");
    error("zero duration", {"--play", "--duration", "0s", "p.txt"}, "not '0s'");
    error("unknown button", {"--play", "--button", "fourth", "p.txt"},
          "--button takes left, right or middle, not 'fourth'");
    error("negative hold", {"--play", "--hold", "-5", "p.txt"},
          "--hold takes a whole number of milliseconds, 0 or more, not '-5'");
    error("negative jitter", {"--play", "--jitter-ms", "-1", "p.txt"},
          "--jitter-ms takes a whole number of milliseconds, 0 or more, not '-1'");
    error("fractional radius", {"--play", "--jitter-px", "2.5", "p.txt"},
          "--jitter-px takes a whole number of pixels, 0 or more, not '2.5'");
    error("stop with a file", {"--stop", "p.txt"}, "--stop goes alone");
    error("stop with play", {"--play", "p.txt", "--stop"}, "--stop goes alone");
    // Even --lang counts as company, though it is accepted both with and without --play.
    error("capture with a language", {"--capture", "--lang", "en"}, "--capture goes alone");
    // The expected part leaves out the option's name, so either of the two may be the one the
    // message complains about.
    error("stop and capture", {"--stop", "--capture"}, "goes alone");
    error("toggle and stop", {"--toggle", "--stop"}, "goes alone");
    error("toggle with a file", {"--toggle", "p.txt"}, "--toggle goes alone");
    error("at the pointer without play", {"--at-pointer", "p.txt"}, "--at-pointer is for --play");
    error("stop on move without play", {"--stop-on-move"}, "--stop-on-move is for --play");
    error("stop with a value", {"--stop=now"}, "stop");
    // This is 2^64, one above the largest seed, and must not wrap round to 0.
    error("seed too big", {"--play", "--seed", "18446744073709551616", "p.txt"},
          "not '18446744073709551616'");
    // Must not turn into 18446744073709551615, as -1 does when converted to an unsigned 64-bit
    // number.
    error("negative seed", {"--play", "--seed", "-1", "p.txt"}, "not '-1'");
    error("play without a file", {"--play"}, "--play needs a FILE");
    error("two files", {"--play", "a.txt", "b.txt"}, "one FILE at most");
    error("two files for the window", {"a.txt", "b.txt"}, "one FILE at most");
    // Options that shape a run are refused for the window instead of being silently ignored.
    error("run option without play", {"--rounds", "3", "p.txt"}, "--rounds is for --play");
    error("double without play", {"--double"}, "--double is for --play");
    error("unknown option", {"--play", "--speed", "9", "p.txt"}, "speed");
    error("unknown language", {"--lang", "fr"}, "--lang takes zh or en, not 'fr'");
    error("language in upper case", {"--lang", "EN"}, "not 'EN'");
    error("language without value", {"--lang"}, "lang");
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);
    QFETCH(RunOptions, options);
    QFETCH(QString, error);

    const CommandLine command = parseCommandLine(QStringList{"clicker"} + arguments);
    QVERIFY2(command.error.contains(error), qPrintable(command.error));
    // Any message contains the empty string, so for rows without an expected error the check above
    // proves nothing; this one demands that the message be empty.
    QCOMPARE(command.error.isEmpty(), error.isEmpty());
    QCOMPARE(command.action, action);
    // After an error only the action and message are promised, so the file and options are not
    // looked at.
    if (action == CommandLine::Action::Fail)
        return;
    QCOMPARE(command.file, file);
    QVERIFY(command.options == options);
}

void TestCommandLine::duration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ms"); // -1: not a duration
    QTest::newRow("ms") << "1500ms" << qint64(1500);
    QTest::newRow("s") << "30s" << qint64(30000);
    // A bare number means seconds, so "2" is 2000 ms. That differs from --hold, where a bare 50 is
    // 50 ms.
    QTest::newRow("bare: seconds") << "2" << qint64(2000);
    QTest::newRow("fraction of a second") << "0.25s" << qint64(250);
    QTest::newRow("m") << "1.5m" << qint64(90000);
    QTest::newRow("h") << "2h" << qint64(7200000);
    // Less than one whole millisecond would leave a duration of 0, which is refused like "0"
    // itself.
    QTest::newRow("below a millisecond") << "0.4ms" << qint64(-1);
    QTest::newRow("zero") << "0" << qint64(-1);
    QTest::newRow("negative") << "-1s" << qint64(-1);
    QTest::newRow("space") << "1 s" << qint64(-1);
    QTest::newRow("upper case") << "1S" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
    // One number with one unit at most; a sum of parts is not understood. The same length can be
    // written as "1.5m" or "90s".
    QTest::newRow("two units") << "1m30s" << qint64(-1);
    // About 10^14 hours at 3,600,000 ms each is 3.6 * 10^20 ms, beyond the 9.2 * 10^18 that a
    // signed 64-bit count holds. It must be refused before the conversion overflows.
    QTest::newRow("absurd") << "99999999999999h" << qint64(-1);
}

void TestCommandLine::duration()
{
    QFETCH(QString, text);
    QFETCH(qint64, ms);
    const std::optional<std::chrono::milliseconds> duration = durationFromText(text);
    // An empty optional becomes -1, which cannot be mistaken for a result because accepted
    // durations are above 0.
    QCOMPARE(duration ? qint64(duration->count()) : qint64(-1), ms);
}

void TestCommandLine::language_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language"); // empty: the system's

    QTest::newRow("none") << QStringList{"p.txt"} << "";
    QTest::newRow("en") << QStringList{"--lang", "en"} << "en";
    QTest::newRow("zh=, with a file") << QStringList{"--lang=zh", "p.txt"} << "zh";
    QTest::newRow("with play") << QStringList{"--play", "p.txt", "--lang", "en"} << "en";
}

void TestCommandLine::language()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);

    const CommandLine command = parseCommandLine(QStringList{"clicker"} + arguments);
    QVERIFY2(command.error.isEmpty(), qPrintable(command.error));
    // The same expected value is used for the early look below, so the two ways of finding the
    // language have to agree on every row.
    QCOMPARE(command.language, language);
    // Also before the command line is read, for its own texts.
    QCOMPARE(languageAsked(QStringList{"clicker"} + arguments), language);
}

// The three answers are independent of one another, so a row may expect more than one to be true.
// None of these looks reports errors; they just answer yes or no.
void TestCommandLine::looksBeforeTheApplicationExists_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("play");
    QTest::addColumn<bool>("helpOrVersion");
    QTest::addColumn<bool>("runningProgram");
    QTest::newRow("nothing") << QStringList{} << false << false << false;
    // Qt takes "-platform xcb" out of the arguments when the application object is created. These
    // looks come earlier, so they must pass over such an option and its value and still find
    // --play.
    QTest::newRow("play with Qt's arguments")
        << QStringList{"-platform", "xcb", "--play", "p.txt"} << true << false << false;
    // The "--" rule has to hold here as well, or opening a file with this name would be taken for
    // a request to play.
    QTest::newRow("file named --play") << QStringList{"--", "--play"} << false << false << false;
    QTest::newRow("help") << QStringList{"--help"} << false << true << false;
    QTest::newRow("-h") << QStringList{"-h"} << false << true << false;
    QTest::newRow("-?") << QStringList{"-?"} << false << true << false;
    // Both are true: --play does not hide the version request, and the caller decides which one
    // counts.
    QTest::newRow("version") << QStringList{"--play", "-v"} << true << true << false;
    QTest::newRow("file named --help") << QStringList{"--", "--help"} << false << false << false;
    QTest::newRow("stop") << QStringList{"--stop"} << false << false << true;
    QTest::newRow("capture") << QStringList{"--capture"} << false << false << true;
    QTest::newRow("toggle") << QStringList{"--toggle"} << false << false << true;
    QTest::newRow("file named --stop") << QStringList{"--", "--stop"} << false << false << false;
}

void TestCommandLine::looksBeforeTheApplicationExists()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, play);
    QFETCH(bool, helpOrVersion);
    QFETCH(bool, runningProgram);
    QCOMPARE(asksToPlay(QStringList{"clicker"} + arguments), play);
    QCOMPARE(asksForHelpOrVersion(QStringList{"clicker"} + arguments), helpOrVersion);
    QCOMPARE(asksRunningProgram(QStringList{"clicker"} + arguments), runningProgram);
}

void TestCommandLine::helpNamesEveryOption()
{
    const QString help = commandLineHelp();
    // Named as the user types it, not by the path it was started from.
    QVERIFY2(help.contains(QRegularExpression("^\\S+ clicker \\[")), qPrintable(help));
    // The pattern above wants one word, a space and then "clicker [", so a path before the name
    // would already fail it. This check covers the rest of the text.
    QVERIFY2(!help.contains(QCoreApplication::applicationFilePath()), qPrintable(help));
    // The list is kept by hand: a new option has to be added here to be covered. Value names such
    // as <N> are part of the text looked for, so renaming one fails the test.
    for (const char *option :
         {"--play", "--stop", "--capture", "--toggle", "--rounds <N>", "--duration <DURATION>",
          "--button <BUTTON>", "--double", "--hold <MS>", "--jitter-ms <J>", "--jitter-px <R>",
          "--seed <S>", "--at-pointer", "--stop-on-move", "--lang <LANGUAGE>", "--help",
          "--version", "[FILE]"})
        QVERIFY2(help.contains(option), option);
}

// Creates a QCoreApplication only, so the tests run without a display. It also has to exist for
// applicationFilePath() in the help test.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

// SPDX-License-Identifier: MIT
#include "clickpointtostring.h"
#include "pointfile/atomicwrite.h"
#include "pointfile/pointfile.h"
#include "points/absolutescale.h"
#include "testpoints.h"

#include <QtTest>

#include <clocale>
#include <csignal>
#include <dlfcn.h>
#include <sys/resource.h>

namespace {

// What each fsync() in this program was given: the path of the file or directory, and for a
// directory the names in it at that moment.
struct Sync
{
    // The path comes from the kernel's link for the descriptor, so symbolic links in it are
    // already resolved. A test has to compare it with a canonical path.
    QString path;
    // Empty when a file is synced. Subfolders are left out, hidden files are not, so a temporary
    // file with a leading dot would show up here.
    QStringList entries;
};
// The list grows through the whole run, over all tests. A test that looks at it clears it just
// before the write it wants to watch.
QList<Sync> syncs; // only the test's thread writes files

} // namespace

// Stands in for the C library's fsync() in this program, to see what is synced when.
extern "C" int fsync(int descriptor)
{
    using Fsync = int (*)(int);
    // RTLD_NEXT finds the next definition after this one, the C library's. Calling fsync() by its
    // name here would call this function again without end. The static keeps the address, so the
    // lookup happens once.
    static const auto systemFsync = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    // Linux shows each open descriptor as a link under /proc/self/fd, and the link's target is the
    // path it was opened by or has since been renamed to.
    const QString path = QFile::decodeName(
        QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(descriptor)).toLocal8Bit());
    const QFileInfo info(path);
    // The folder is listed before the real sync runs, so the entries show what had already been
    // renamed or removed when the sync was asked for.
    syncs.append(
        {path, info.isDir() ? QDir(path).entryList(QDir::Files | QDir::Hidden) : QStringList()});
    // The sync still happens and its result goes back unchanged, so the code under test sees real
    // successes and failures.
    return systemFsync(descriptor);
}

namespace {

// A file that cannot be opened gives a marker text and not an empty array. Otherwise a missing
// file would pass for an empty one where a test expects no bytes, as emptyListAndEmptyFile() does.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed check in here records the failure and returns from this helper alone; the test that
// called it goes on to its next line.
void putContents(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly empties an existing file first, so data rows that share a file name do not see
    // each other's bytes.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a list looks like on the disk depends on the locale the tests run in, so a note beyond
// ASCII cannot be compared with fixed bytes.
QByteArray inLocaleEncoding(const QString &text)
{
    return text.toLocal8Bit();
}

// A user of an English system in UTF-8: bytes that are not UTF-8 stay unreadable.
const TextLocale englishUtf8{"UTF-8", {"en-US"}};

// Sets the C library's locale from the environment, as the application object does, and puts
// back the one before when it goes.
class LocaleFromEnvironment
{
public:
    // setlocale() with a null pointer only asks for the current name. The string it returns may be
    // overwritten by the next call, so it is copied into the member before the body changes the
    // locale.
    LocaleFromEnvironment(const QByteArray &localeFolder, const QByteArray &name)
        : previous(setlocale(LC_ALL, nullptr))
    {
        // glibc looks for locales in the folder LOCPATH names, which lets a test use a locale the
        // system has not installed.
        qputenv("LOCPATH", localeFolder);
        qputenv("LC_ALL", name);
        // The empty name means "take it from the environment", so both variables must be set
        // before this call. If no such locale is found the old one stays in force, which is why
        // the test checks the encoding before it relies on it.
        setlocale(LC_ALL, "");
    }
    // Runs on an early return from a failed check too, so later tests do not inherit the test's
    // locale.
    ~LocaleFromEnvironment()
    {
        // LOCPATH goes before the locale is put back, because glibc consults it for a locale given
        // by name as well.
        qunsetenv("LOCPATH");
        qunsetenv("LC_ALL");
        setlocale(LC_ALL, previous.constData());
    }

private:
    const QByteArray previous;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// its "_data" partner adds. The tests share one temporary folder, so they use different file names
// in it; those that look at a whole folder, or need links or subfolders, make one of their own.
class TestPointFile : public QObject
{
    Q_OBJECT

private slots:
    void writesLinesExactly();
    void writesLineBreaksAndNulsInNotesAsSpaces();
    void read_data();
    void read();
    void linesThatHoldNoPoint_data();
    void linesThatHoldNoPoint();
    void filesThatAreNotText_data();
    void filesThatAreNotText();
    void aFileLargerThanAnyListIsRefused();
    void notesOfEverySystem_data();
    void notesOfEverySystem();
    void theSystemsLocaleGivesItsEncoding();
    void notesTheLocaleLacksAreKept_data();
    void notesTheLocaleLacksAreKept();
    void roundTrip();
    void replacesALongerFile();
    void emptyListAndEmptyFile();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void aFullDiskIsReportedInTheSystemsWords();
    void syncsTheDirectoryAfterTheRename();
    void replacesASymbolicLinkInsteadOfWritingThroughIt();
    void keepsThePermissionsOfAReplacedFile();
    void reportsFilesThatCannotBeUsed();
    void badInputNeverCrashes_data();
    void badInputNeverCrashes();
    void aFiftyMegabyteLine();
    void txtSuffixOnlyForANewNameWithoutOne_data();
    void txtSuffixOnlyForANewNameWithoutOne();

private:
    // Made with the test object and deleted with it, files included.
    QTemporaryDir dir;
};

void TestPointFile::writesLinesExactly()
{
    const QString path = dir.filePath("example.txt");
    QString error;
    // Two points cover the format's edges: a note outside ASCII, and an empty note, which still
    // leaves the comma before it. The last line ends in a line feed like the others.
    QVERIFY(PointFile::write(path, {point(500, 500, 5000, "无"), point(12, -3, 0, "")}, &error));
    QCOMPARE(contents(path), inLocaleEncoding("500,500,5000,无\n12,-3,0,\n"));
}

// A note pasted from several lines stays on its point's line.
void TestPointFile::writesLineBreaksAndNulsInNotesAsSpaces()
{
    const QString path = dir.filePath("line-breaks.txt");
    QString error;
    QVERIFY(PointFile::write(
        path, {point(1, 2, 3, "a\nb\r\nc\rd"), point(4, 5, 6, QString("nul") + QChar(0) + "byte")},
        &error));
    // Each character is replaced by one space, so "\r\n" becomes two: "b\r\nc" turns into "b  c".
    // A real line feed here would start a new line, which would be read back as another point.
    QCOMPARE(contents(path), QByteArray("1,2,3,a b  c d\n4,5,6,nul byte\n"));
}

using Fields = QList<QStringList>; // x, y, ms, note of each point

void TestPointFile::read_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Fields>("expected");
    // Three fixtures share this expectation: line ends and UTF-16 must make no difference to the
    // points.
    const Fields example = {{"500", "500", "5000", "无"}, {"12", "-3", "0", ""}};
    QTest::newRow("example") << "example.txt" << example;
    QTest::newRow("crlf line ends") << "crlf.txt" << example;
    QTest::newRow("utf-16 with bom") << "utf16-bom.txt" << example;
    QTest::newRow("utf-8 with bom") << "utf8-bom.txt" << Fields{{"500", "500", "5000", "无"}};
    QTest::newRow("no final line feed")
        << "no-final-newline.txt" << Fields{{"500", "500", "5000", "无"}};
    QTest::newRow("spaces around a number") << "spaces.txt" << Fields{{"12", "5", "0", "a"}};
    QTest::newRow("letters") << "letters.txt" << Fields{{"0", "0", "0", "d"}};
    QTest::newRow("comma in the note") << "comma-in-note.txt" << Fields{{"1", "2", "3", "left"}};
    // Fields a line lacks read as 0, or as an empty note, and the line still gives a point.
    QTest::newRow("short and blank lines")
        << "short-lines.txt"
        << Fields{{"7", "0", "0", ""}, {"7", "8", "0", ""}, {"7", "8", "9", ""}};
    // -2147483648 is the smallest 32-bit integer and is kept, while numbers outside the range
    // become 0 and are not cut to the nearest limit.
    QTest::newRow("numbers beyond 32 bits")
        << "out-of-range.txt" << Fields{{"0", "-2147483648", "0", "big"}};
    // The expected note is decoded from the same bytes, so it holds replacement characters. The
    // next line must still read normally.
    QTest::newRow("invalid utf-8")
        << "invalid-utf8.txt"
        << Fields{{"1", "2", "3", QString::fromUtf8("\xff\xfe\xc3(")}, {"4", "5", "6", "ok"}};
    QTest::newRow("empty") << "empty.txt" << Fields{};
}

void TestPointFile::read()
{
    QFETCH(QString, fixture);
    QFETCH(Fields, expected);
    QString error;
    // The locale is passed in, so the result does not depend on the machine the tests run on.
    const std::optional<PointFile::Contents> contents = PointFile::readContents(
        QString(TESTDATA_DIR "/") + fixture, testScreen, &error, englishUtf8);
    QVERIFY2(contents, qPrintable(error));
    Fields actual;
    for (const ClickPoint &p : contents->points) {
        actual.append({QString::number(p.x), QString::number(p.y), QString::number(p.ms), p.note});
        // The absolute position is not in the file. It is worked out from the pixel position and
        // the screen's size, so it is checked against the same conversion.
        QCOMPARE(p.absX, AbsoluteScale::fromPixel(p.x, testScreen.width()));
        QCOMPARE(p.absY, AbsoluteScale::fromPixel(p.y, testScreen.height()));
    }
    QCOMPARE(actual, expected);
}

// Each line as "number: text"; each point whose numbers only read as 0 as "place: x|y|delay",
// a missing field as "-". A file that is no point file shows none of its points.
void TestPointFile::linesThatHoldNoPoint_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // Counts all faulty lines, while "lines" holds the first five at most: the log of seven
    // numbers expects five texts and a count of 7.
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("pointFile");
    QTest::addColumn<QStringList>("unreadNumbers");
    QTest::addColumn<Fields>("points");

    QTest::newRow("a spreadsheet's header")
        << QByteArray("x,y,delay,note\n500,300,10,a\n") << QStringList{"1: x,y,delay,note"}
        << qint64(1) << true << QStringList{"0: x|y|delay"}
        << Fields{{"0", "0", "0", "note"}, {"500", "300", "10", "a"}};
    // A decimal is not rounded or cut to 500. It reads as 0 and its text is kept, so a user can be
    // shown what stood there.
    QTest::newRow("a decimal x") << QByteArray("500.5,300,10,typo\n")
                                 << QStringList{"1: 500.5,300,10,typo"} << qint64(1) << true
                                 << QStringList{"0: 500.5|300|10"}
                                 << Fields{{"0", "300", "10", "typo"}};
    QTest::newRow("beyond 32 bits")
        << QByteArray("1,2,2147483648,big\r\n") << QStringList{"1: 1,2,2147483648,big"} << qint64(1)
        << true << QStringList{"0: 1|2|2147483648"} << Fields{{"1", "2", "0", "big"}};
    // Blank lines give no point but count as lines.
    QTest::newRow("short lines after blank ones")
        << QByteArray("\n1,2,3,a\n\n7\n1,2,3\n") << QStringList{"4: 7", "5: 1,2,3"} << qint64(2)
        << true << QStringList{"1: 7|-|-"}
        << Fields{{"1", "2", "3", "a"}, {"7", "0", "0", ""}, {"1", "2", "3", ""}};
    // Spaces around a number and a plus sign are accepted, and "-0" is 0. A comma after the third
    // number is enough for an empty note. In the second line the note ends at the next comma, so
    // "extra" is dropped.
    QTest::newRow("signs, spaces and empty notes are points")
        << QByteArray(" 12 ,+5,-0,\n-3,4,5,,extra\n") << QStringList{} << qint64(0) << true
        << QStringList{} << Fields{{"12", "5", "0", ""}, {"-3", "4", "5", ""}};
    QTest::newRow("a log of one number a line")
        << QByteArray("5\n6\n7\n8\n9\n10\n11\n")
        << QStringList{"1: 5", "2: 6", "3: 7", "4: 8", "5: 9"} << qint64(7) << false
        << QStringList{} << Fields{{"5", "0", "0", ""}, {"6", "0", "0", ""}, {"7", "0", "0", ""},
                                   {"8", "0", "0", ""}, {"9", "0", "0", ""}, {"10", "0", "0", ""},
                                   {"11", "0", "0", ""}};
    // With no sound line at all, two faulty ones are enough to make it some other kind of file,
    // although a report could show both. "Dear list" reads as 0, yet no unread numbers are listed.
    QTest::newRow("prose") << QByteArray("Dear list,\nno points here.\n")
                           << QStringList{"1: Dear list,", "2: no points here."} << qint64(2)
                           << false << QStringList{}
                           << Fields{{"0", "0", "0", ""}, {"0", "0", "0", ""}};
    // A line of spaces or a lone carriage return counts as blank. With nothing faulty in it, the
    // file passes as a point file with no points.
    QTest::newRow("only blank lines") << QByteArray("\n  \n\r\n") << QStringList{} << qint64(0)
                                      << true << QStringList{} << Fields{};
    // Five faulty lines outnumber the one good one, but a report can still show them all, so it
    // stays a point file. The next row adds a sixth and crosses the limit.
    QTest::newRow("five faulty lines and a point")
        << QByteArray("1,2,3,a\nb1\nb2\nb3\nb4\nb5\n")
        << QStringList{"2: b1", "3: b2", "4: b3", "5: b4", "6: b5"} << qint64(5) << true
        << QStringList{"1: b1|-|-", "2: b2|-|-", "3: b3|-|-", "4: b4|-|-", "5: b5|-|-"}
        << Fields{{"1", "2", "3", "a"}, {"0", "0", "0", ""}, {"0", "0", "0", ""},
                  {"0", "0", "0", ""},  {"0", "0", "0", ""}, {"0", "0", "0", ""}};
    // More than a report shows, and more than the points: some other kind of file.
    QTest::newRow("six faulty lines and a point")
        << QByteArray("1,2,3,a\nb1\nb2\nb3\nb4\nb5\nb6\n")
        << QStringList{"2: b1", "3: b2", "4: b3", "5: b4", "6: b5"} << qint64(6) << false
        << QStringList{"1: b1|-|-", "2: b2|-|-", "3: b3|-|-", "4: b4|-|-", "5: b5|-|-", "6: b6|-|-"}
        << Fields{{"1", "2", "3", "a"}, {"0", "0", "0", ""}, {"0", "0", "0", ""},
                  {"0", "0", "0", ""},  {"0", "0", "0", ""}, {"0", "0", "0", ""},
                  {"0", "0", "0", ""}};
    // What does not print is shown by its code, a terminal's escapes and a reversal of the
    // text's direction included.
    QTest::newRow("control characters") << QByteArray("1,2,3,a\n\x1b[2J\x07\t,\xe2\x80\xae\n")
                                        << QStringList{"2: \\x1B[2J\\x07\\x09,\\u202E"} << qint64(1)
                                        << true << QStringList{"1: \\x1B[2J\\x07\\x09|\\u202E|-"}
                                        << Fields{{"1", "2", "3", "a"}, {"0", "0", "0", ""}};
    // Kept texts are cut, with an ellipsis, which no number has.
    const QByteArray digits(100, '7');
    // 79 digits and the ellipsis make 80 characters. The line and its first number both start with
    // 100 sevens, so the same cut text is expected for both.
    const QString cut = QString(79, '7') + QChar(0x2026);
    QTest::newRow("a long number")
        << digits + ",1,2,n\n"
        << QStringList{"1: " + cut} << qint64(1) << true << QStringList{"0: " + cut + "|1|2"}
        << Fields{{"0", "1", "2", "n"}};
}

void TestPointFile::linesThatHoldNoPoint()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(qint64, count);
    QFETCH(bool, pointFile);
    QFETCH(QStringList, unreadNumbers);
    QFETCH(Fields, points);
    // Parsing works on bytes alone, so these rows need no file.
    const PointFile::Contents contents = PointFile::parse(bytes, testScreen, englishUtf8);

    QStringList actualLines;
    for (const PointFile::Line &line : contents.faultyLines)
        actualLines.append(QStringLiteral("%1: %2").arg(line.number).arg(line.text));
    QCOMPARE(actualLines, lines);
    QCOMPARE(contents.faultyLineCount, count);
    QCOMPARE(contents.isPointFile(), pointFile);
    QStringList actualUnread;
    for (auto point = contents.unreadNumbers.begin(); point != contents.unreadNumbers.end();
         ++point) {
        QStringList texts;
        for (const QString &text : *point)
            texts.append(text.isNull() ? QStringLiteral("-") : text);
        actualUnread.append(QStringLiteral("%1: %2").arg(point.key()).arg(texts.join('|')));
    }
    QCOMPARE(actualUnread, unreadNumbers);
    Fields actualPoints;
    for (const ClickPoint &p : contents.points)
        actualPoints.append(
            {QString::number(p.x), QString::number(p.y), QString::number(p.ms), p.note});
    QCOMPARE(actualPoints, points);
}

void TestPointFile::filesThatAreNotText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("text");
    QByteArray garbage(64 * 1024, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    quint32 seed = 1;
    for (char &byte : garbage) {
        seed = seed * 1664525u + 1013904223u;
        // The product wraps at 32 bits. The top eight bits are taken because the low bits of such
        // a generator repeat after a few steps. The first step gives 1015568748, whose top byte is
        // 60, a "<".
        byte = char(seed >> 24);
    }
    // A reader of Chinese is the harder case, as bytes that are not UTF-8 are then also tried as
    // GB18030.
    QTest::newRow("random bytes") << garbage << QStringList{"zh-CN"} << false;
    // One good line at the start does not make the rest text.
    QTest::newRow("a point, then NUL bytes")
        << QByteArray("100,100,10,a\n") + QByteArray(4096, '\0') << QStringList{"en-US"} << false;
    // Four of the eleven bytes cannot be read. A single one, as in the last row of
    // notesOfEverySystem_data(), still leaves the file text.
    QTest::newRow("mostly bytes that are no UTF-8, for a user of English")
        << QByteArray("1,2,3,\xff\xff\xff\xff\n") << QStringList{"en-US"} << false;
    // The length is given because the literal holds NULs and would otherwise end at the first. The
    // literal is split because "\xfe1" would be taken as one escape, and so would "\0" followed by
    // a digit.
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xff\xfe"
                                                        "1\0,\0"
                                                        "2\0,\0"
                                                        "3\0,\0"
                                                        "a\0\n\0",
                                                        16)
                                          << QStringList{"en-US"} << true;
    QTest::newRow("GB18030") << QByteArray("1,2,3,\xce\xde\n") << QStringList{"zh-CN"} << true;
}

// Such a file has no lines to read.
void TestPointFile::filesThatAreNotText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, languages);
    QFETCH(bool, text);
    const PointFile::Contents contents =
        PointFile::parse(bytes, testScreen, TextLocale{"UTF-8", languages});
    QCOMPARE(contents.isText, text);
    // The two agree here because the text rows each hold one sound point. Elsewhere a file can be
    // text and still not be a point file.
    QCOMPARE(contents.isPointFile(), text);
    QCOMPARE(contents.kind() == PointFile::Contents::Kind::NotText, !text);
    QCOMPARE(contents.points.size(), text ? 1 : 0);
    QCOMPARE(contents.faultyLineCount, qint64(0));
}

// Sparse: it takes no room on the disk.
void TestPointFile::aFileLargerThanAnyListIsRefused()
{
    const QString path = dir.filePath("big.txt");
    putContents(path, "100,100,10,a\n");
    {
        QFile file(path);
        // The cast comes before the shift because 3 << 30, which is 3221225472, does not fit in an
        // int. The enclosing block closes the file before it is read.
        QVERIFY(file.resize(qint64(3) << 30));
    }
    QString error;
    const std::optional<PointFile::Contents> contents =
        PointFile::readContents(path, testScreen, &error);
    // Removed before the checks, because a failing one returns at once and would leave the file
    // for the rest of the run.
    QFile::remove(path);
    QVERIFY(!contents);
    QVERIFY2(error.contains("larger than 512 MB"), qPrintable(error));
}

// A file from any system, in any locale, read on any other: "10,20,30,<note>\n" with the note
// in some encoding.
void TestPointFile::notesOfEverySystem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("encoding"); // the reader's locale's
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("expected");
    const QByteArray utf8 = QStringLiteral("无").toUtf8();
    const QByteArray gb18030 = "\xce\xde"; // 无, the same in GBK
    const QStringList chinese = {"zh-CN", "en-US"};
    const QStringList english = {"en-US"};
    const auto line = [](const QByteArray &note) { return "10,20,30," + note + "\n"; };
    QTest::newRow("UTF-8") << line(utf8) << QByteArray("UTF-8") << english << "无";
    // The bytes are valid UTF-8, and that wins over the locale's own encoding.
    QTest::newRow("UTF-8 in a GB18030 locale")
        << line(utf8) << QByteArray("GB18030") << chinese << "无";
    QTest::newRow("UTF-8 with a byte-order mark in a Latin-1 locale")
        << "\xef\xbb\xbf" + line(utf8) << QByteArray("ISO-8859-1") << english << "无";
    // CE DE is not valid UTF-8, since DE cannot follow CE there. The locale's encoding is no help,
    // so the user's languages lead to GB18030.
    QTest::newRow("GB18030 in a Chinese UTF-8 locale")
        << line(gb18030) << QByteArray("UTF-8") << chinese << "无";
    // Chinese need not come first in the list, and a tag with a script in it counts too.
    QTest::newRow("GB18030 for a user who reads Chinese after English")
        << line(gb18030) << QByteArray("UTF-8") << QStringList{"en-GB", "zh-Hans-CN"} << "无";
    // A four-byte sequence that GBK does not have. It stands for U+20000, which takes two UTF-16
    // units in a QString.
    QTest::newRow("GB18030 beyond GBK in a Chinese UTF-8 locale")
        << line(QByteArray("\x95\x32\x82\x36")) << QByteArray("UTF-8") << chinese
        << QString::fromUtf8("\xf0\xa0\x80\x80");
    // This is the name the C library gives for plain ASCII, the encoding of the C locale.
    QTest::newRow("GB18030 in a Chinese C locale")
        << line(gb18030) << QByteArray("ANSI_X3.4-1968") << chinese << "无";
    // Here the locale's encoding decides, even though the user's language is English.
    QTest::newRow("GB18030 in a GB18030 locale")
        << line(gb18030) << QByteArray("GB18030") << english << "无";
    QTest::newRow("GBK on Chinese Windows")
        << line(gb18030) << QByteArray("CP936") << english << "无";
    QTest::newRow("Latin-1 in a Latin-1 locale")
        << line(QByteArray("caf\xe9")) << QByteArray("ISO-8859-1") << QStringList{"fr-FR"}
        << "café";
    // Byte 80 tells the two western encodings apart: it is the euro sign in Windows-1252 and a
    // control character in Latin-1.
    QTest::newRow("Windows-1252 on western Windows")
        << line(QByteArray("\x80 caf\xe9")) << QByteArray("CP1252") << english << "€ café";
    // Neither the locale nor the language offers another encoding, so the byte becomes the
    // replacement character and the rest of the line is kept.
    QTest::newRow("not UTF-8 in an English UTF-8 locale")
        << line(QByteArray("caf\xe9")) << QByteArray("UTF-8") << english << "caf\ufffd";
}

void TestPointFile::notesOfEverySystem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, encoding);
    QFETCH(QStringList, languages);
    QFETCH(QString, expected);
    const PointFile::Contents contents =
        PointFile::parse(bytes, testScreen, TextLocale{encoding, languages});
    QCOMPARE(contents.points, QVector<ClickPoint>{point(10, 20, 30, expected)});
}

// What the system's locale says is what reading goes by: here a Latin-1 locale, made for the
// test, as the system may not have one.
void TestPointFile::theSystemsLocaleGivesItsEncoding()
{
    QTemporaryDir locales;
    QProcess localedef;
    localedef.start("localedef", {"-i", "C", "-f", "ISO-8859-1", locales.filePath("C.ISO-8859-1")});
    // This also fails when localedef cannot be started, since waiting for it then returns false.
    QVERIFY2(localedef.waitForFinished(60000) && localedef.exitCode() == 0,
             localedef.readAllStandardError().constData());
    const QString path = dir.filePath("latin1.txt");
    putContents(path, "10,20,30,caf\xe9\n");

    // Has to stay alive until the end of the test: read() is given no locale and asks the system
    // for it.
    const LocaleFromEnvironment latin1(QFile::encodeName(locales.path()), "C.ISO-8859-1");
    // Makes sure the new locale took effect, so that a failure further down is about reading and
    // not about the setup.
    QCOMPARE(TextLocale::system().encoding, QByteArray("ISO-8859-1"));
    QString error;
    const std::optional<QVector<ClickPoint>> points = PointFile::read(path, testScreen, &error);
    QVERIFY2(points, qPrintable(error));
    QCOMPARE(*points, QVector<ClickPoint>{point(10, 20, 30, "café")});
}

// A Latin-1 locale stands for Western Windows' code page, which has no 无, the form's default
// note: such a list is written in UTF-8, not with "?" for it; a list that fits keeps the locale's
// encoding.
void TestPointFile::notesTheLocaleLacksAreKept_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("every note in Latin-1")
        << QStringList{"café", "plain"} << QByteArray("1,2,3,caf\xe9\n1,2,3,plain\n");
    // The encoding is chosen for the whole file. Because of 无, the é is written as two UTF-8 bytes
    // as well, although Latin-1 has it.
    QTest::newRow("无 beside é") << QStringList{"café", "无"}
                                 << QByteArray("1,2,3,caf\xc3\xa9\n1,2,3,\xe6\x97\xa0\n");
}

void TestPointFile::notesTheLocaleLacksAreKept()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QSKIP("Qt 6 writes in the system's encoding, which a test cannot change in its process");
#else
    QFETCH(QStringList, notes);
    QFETCH(QByteArray, bytes);
    QVector<ClickPoint> points;
    for (const QString &note : notes)
        points << point(1, 2, 3, note);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    // The codec applies to the whole process, so the guard puts the system's back even when a
    // check below returns early.
    const auto systemCodec = qScopeGuard([] { QTextCodec::setCodecForLocale(nullptr); });
    const QString path = dir.filePath("western.txt");
    QString error;
    QVERIFY2(PointFile::write(path, points, &error), qPrintable(error));
    QCOMPARE(contents(path), bytes);
    // Both files are read as a Latin-1 user would read them. The UTF-8 one is recognised by its
    // bytes; in the other, E9 before a line feed is not valid UTF-8, so the locale's encoding is
    // used.
    const PointFile::Contents read =
        PointFile::parse(contents(path), testScreen, TextLocale{"ISO-8859-1", {"en-US"}});
    QCOMPARE(read.points, points);
#endif
}

void TestPointFile::roundTrip()
{
    // Negative numbers, a position far off the screen and a note's trailing space must come back
    // as they were, neither clamped nor trimmed.
    const QVector<ClickPoint> points = {point(0, 0, 0, ""), point(1919, 1079, 250, "右下角"),
                                        point(-5, 40000, -1, "note with spaces "),
                                        point(500, 500, 5000, "无")};
    const QString path = dir.filePath("roundtrip.txt");
    QString error;
    QVERIFY(PointFile::write(path, points, &error));
    const std::optional<QVector<ClickPoint>> back = PointFile::read(path, testScreen, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(*back, points);
}

void TestPointFile::replacesALongerFile()
{
    const QString path = dir.filePath("longer.txt");
    // 24 bytes are replaced by 8. Writing over the start without cutting the file would leave the
    // last two lines behind.
    putContents(path, "1,1,1,a\n2,2,2,b\n3,3,3,c\n");
    QString error;
    QVERIFY(PointFile::write(path, {point(9, 9, 9, "z")}, &error));
    QCOMPARE(contents(path), QByteArray("9,9,9,z\n"));
}

void TestPointFile::emptyListAndEmptyFile()
{
    const QString path = dir.filePath("empty.txt");
    QString error;
    QVERIFY(PointFile::write(path, {}, &error));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(contents(path), QByteArray());
    const std::optional<QVector<ClickPoint>> points = PointFile::read(path, testScreen, &error);
    // An empty file is a success with no points, which is different from the missing value that
    // stands for a failed read.
    QVERIFY(points && points->isEmpty());
}

// A write that breaks off half way (a full disk, a killed program) must not cost the old list,
// and says why it failed.
void TestPointFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("reported");
    QTest::newRow("with a reason") << "the list is too long"
                                   << "the list is too long";
    // A filler that fails without a reason still leaves the user with a message.
    QTest::newRow("without one") << ""
                                 << "the content to write could not be made";
}

void TestPointFile::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, reason);
    QFETCH(QString, reported);
    // A folder of its own, so that the listing at the end would show a temporary file left behind.
    QTemporaryDir here;
    const QString path = here.filePath("list.txt");
    putContents(path, "1,2,3,old\n");
    QString error;
    const bool written = writeAtomically(
        path,
        [&](QIODevice &device, QString *fillError) {
            *fillError = reason;
            // The "&& false" makes the filler fail after its four bytes have gone to the device,
            // which is a write that breaks off half way.
            return device.write("4,5,") > 0 && false;
        },
        &error);
    QVERIFY(!written);
    QCOMPARE(error, reported);
    QCOMPARE(contents(path), QByteArray("1,2,3,old\n"));
    QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.txt"});
}

// The disk fills up in the middle of the list (here: the process may write no more than 4 KiB
// to a file): the system's own words say so.
void TestPointFile::aFullDiskIsReportedInTheSystemsWords()
{
    QTemporaryDir here;
    const QString path = here.filePath("list.txt");
    putContents(path, "1,2,3,old\n");
    QVector<ClickPoint> points;
    // A line has at least 11 bytes, as in "0,0,0,note\n", so the list is over 110000 bytes and is
    // sure to pass the limit.
    for (int i = 0; i < 10000; ++i)
        points.append(point(i, i, i, "note"));

    // By default this signal ends the process. When it is ignored, the write fails with EFBIG
    // instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    // Lowering just the soft limit lets the process raise it again afterwards without special
    // rights.
    limit.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString error;
    const bool written = PointFile::write(path, points, &error);
    // The limit and the handler are put back before any check, because a failing check returns at
    // once and would leave later tests unable to write larger files.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(error, qt_error_string(EFBIG));
    QCOMPARE(contents(path), QByteArray("1,2,3,old\n"));
}

// Only once the directory is on the disk does the new name last through a power cut.
void TestPointFile::syncsTheDirectoryAfterTheRename()
{
    QTemporaryDir here;
    const QString path = here.filePath("list.txt");
    putContents(path, "1,2,3,old\n");
    syncs.clear();
    QString error;
    QVERIFY2(PointFile::write(path, {point(4, 5, 6, "new")}, &error), qPrintable(error));
    // Also guards the next line, since last() must not be called on an empty list.
    QVERIFY(!syncs.isEmpty());
    const Sync last = syncs.last();
    // The temporary folder may itself be reached through a link, so its canonical path is compared
    // with the one the kernel gave.
    QCOMPARE(last.path, QFileInfo(here.path()).canonicalFilePath());
    // By then the new file had its name and the temporary one was gone.
    QCOMPARE(last.entries, QStringList{"list.txt"});
    QCOMPARE(contents(path), QByteArray("4,5,6,new\n"));
}

void TestPointFile::replacesASymbolicLinkInsteadOfWritingThroughIt()
{
    QTemporaryDir here;
    const QString victim = here.filePath("victim.txt");
    const QString link = here.filePath("tempPoint.txt");
    putContents(victim, "precious\n");
    QVERIFY(QFile::link(victim, link));
    QString error;
    // Putting a finished file in place by renaming replaces the link itself. Opening the link for
    // writing would have emptied the file it points to.
    QVERIFY(PointFile::write(link, {point(1, 2, 3, "x")}, &error));
    QCOMPARE(contents(victim), QByteArray("precious\n"));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(contents(link), QByteArray("1,2,3,x\n"));
}

void TestPointFile::keepsThePermissionsOfAReplacedFile()
{
    const QString path = dir.filePath("private.txt");
    putContents(path, "");
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(path, ownerOnly));
    QString error;
    QVERIFY(PointFile::write(path, {point(1, 2, 3, "")}, &error));
    const QFile::Permissions ownerGroupOther(
        0x7077); // without Qt's "user" copies of the owner bits
    // For a file owned by the user running the test, Qt reports 0x6600: read and write for the
    // owner, and the same again for the current user. The mask leaves 0x6000, which equals
    // ownerOnly.
    QCOMPARE(QFileInfo(path).permissions() & ownerGroupOther, ownerOnly);
}

void TestPointFile::reportsFilesThatCannotBeUsed()
{
    QString error;
    QVERIFY(!PointFile::write(dir.filePath("missing/dir/list.txt"), {point(1, 2, 3, "")}, &error));
    QVERIFY(!error.isEmpty());

    // Cleared between the cases, as the message of the one before would otherwise satisfy the next
    // check.
    error.clear();
    QVERIFY(!PointFile::read(dir.filePath("does-not-exist.txt"), testScreen, &error));
    QVERIFY(!error.isEmpty());

    error.clear();
    // A folder exists but cannot be read as a file, so this takes another path than the missing
    // file above.
    QVERIFY(!PointFile::read(dir.path(), testScreen, &error));
    QVERIFY(!error.isEmpty());
}

void TestPointFile::badInputNeverCrashes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray garbage(64 * 1024, '\0');
    quint32 seed = 1;
    for (char &byte : garbage) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    QTest::newRow("binary garbage") << garbage;
    QTest::newRow("only commas") << QByteArray(10000, ',');
    QTest::newRow("only line feeds") << QByteArray(10000, '\n');
    QTest::newRow("lone byte-order mark") << QByteArray("\xff\xfe");
    // Seven bytes: the mark, two whole UTF-16 units and half of a third.
    QTest::newRow("odd utf-16") << QByteArray("\xff\xfe"
                                              "1\0,\0"
                                              "2",
                                              7);
}

void TestPointFile::badInputNeverCrashes()
{
    QFETCH(QByteArray, bytes);
    const QString path = dir.filePath("bad.txt");
    putContents(path, bytes);
    QString error;
    const std::optional<QVector<ClickPoint>> points = PointFile::read(path, testScreen, &error);
    // What a file holds does not make read() fail; bytes that are not text give an empty list at
    // worst. Failure is for files that cannot be used at all.
    QVERIFY2(points, qPrintable(error));
    for (const ClickPoint &p : *points)
        QCOMPARE(p.absX, AbsoluteScale::fromPixel(p.x, testScreen.width()));
}

void TestPointFile::aFiftyMegabyteLine()
{
    const QString path = dir.filePath("long-line.txt");
    // 52428800 digits are under the size limit, so the file is read. The number does not fit 32
    // bits and becomes 0, while the note after it and the next line must be unharmed.
    putContents(path, QByteArray(50 * 1024 * 1024, '7') + ",1,2,note\n3,4,5,next\n");
    QString error;
    const std::optional<QVector<ClickPoint>> points = PointFile::read(path, testScreen, &error);
    QVERIFY2(points, qPrintable(error));
    QCOMPARE(points->size(), 2);
    QCOMPARE(points->at(0).x, 0);
    QCOMPARE(points->at(0).note, QStringLiteral("note"));
    QCOMPARE(points->at(1), point(3, 4, 5, "next"));
}

void TestPointFile::txtSuffixOnlyForANewNameWithoutOne_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no suffix") << QString("mylist") << QString("mylist.txt");
    QTest::newRow("txt") << QString("mylist.txt") << QString("mylist.txt");
    QTest::newRow("another suffix") << QString("keep.csv") << QString("keep.csv");
    // Whatever follows a dot in the file's own name counts as a suffix, known or not.
    QTest::newRow("dot in the name") << QString("my.list") << QString("my.list");
    // Searching the whole path for a dot would find the folder's and leave the name without a
    // suffix.
    QTest::newRow("dot only in the folder")
        << QString("folder.d/mylist") << QString("folder.d/mylist.txt");
    QTest::newRow("existing file without suffix") << QString("plain") << QString("plain");
}

void TestPointFile::txtSuffixOnlyForANewNameWithoutOne()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir names;
    QVERIFY(QDir(names.path()).mkdir("folder.d"));
    // Of the names in the rows, this is the one that exists, so it is kept as it is. Adding a
    // suffix would write a second file beside the one the user chose.
    putContents(names.filePath("plain"), "1,2,3,\n");
    QCOMPARE(PointFile::withTxtSuffix(names.filePath(name)), names.filePath(expected));
}

// Runs with a core application and no windows, so no display is needed. The include below brings
// in the generated code for the Q_OBJECT class, which is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestPointFile)
#include "tst_pointfile.moc"

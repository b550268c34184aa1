// SPDX-License-Identifier: MIT
#include "pointfile.h"

#include "atomicwrite.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#include <QStringEncoder>
#else
#include <QTextCodec>
#endif

#include <algorithm>

namespace {

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether the locale's encoding has a character for every one of the notes: where it has not
// (Western Windows has no 无), the stream would write "?" in its place. Asked by the way back,
// as Windows' own conversion never says what it replaced.
bool localeEncodingHoldsNotes(const QVector<ClickPoint> &points)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QStringEncoder encoder(QStringConverter::System);
    QStringDecoder decoder(QStringConverter::System);
    const auto keeps = [&](const QString &note) {
        const QByteArray encoded = encoder.encode(note);
        const QString decoded = decoder.decode(encoded);
        return decoded == note;
    };
#else
    const QTextCodec *codec = QTextCodec::codecForLocale();
    const auto keeps = [codec](const QString &note) {
        return codec->toUnicode(codec->fromUnicode(note)) == note;
    };
#endif
    return std::all_of(points.begin(), points.end(), [&](const ClickPoint &point) {
        return isAscii(point.note) || keeps(point.note);
    });
}

// Point files are written in the locale's encoding, which other programs of the system read,
// unless it lacks a character of a note: then in UTF-8, which reading knows by its bytes on any
// system, rather than losing the note.
void chooseEncoding(QTextStream &stream, const QVector<ClickPoint> &points)
{
    const bool inLocaleEncoding = localeEncodingHoldsNotes(points);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    stream.setEncoding(inLocaleEncoding ? QStringConverter::System : QStringConverter::Utf8);
#else
    if (!inLocaleEncoding)
        stream.setCodec("UTF-8");
#endif
}

// A text of a line kept for showing: at most this many characters, the last of them "…" when
// it is cut, so that a cut text is never a number.
QString shortened(const QString &text)
{
    constexpr int kept = 80;
    return text.size() <= kept ? text : text.left(kept - 1) + QChar(0x2026);
}

void addLine(PointFile::Contents &contents, qint64 number, const QString &line, const QRect &screen)
{
    const QStringList fields = line.split(QLatin1Char(','));
    const auto field = [&](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    const bool full = fields.size() >= 4;
    const bool unread = holdsUnreadNumber(fields);
    // A file that is no point file shows no point.
    if (unread && contents.hasFullLine) {
        QStringList shown;
        for (const QString &text : {field(0), field(1), field(2)})
            shown.append(text.isNull() ? text : shortened(text));
        contents.unreadNumbers.insert(contents.points.size(), shown);
    }
    contents.points.append(ClickPoint::fromTexts(field(0), field(1), field(2), field(3), screen));
    if (unread || !full) {
        if (contents.faultyLines.size() < PointFile::faultyLinesKept)
            contents.faultyLines.append({number, shortened(line)});
        ++contents.faultyLineCount;
    }
}

// Whether a line of `text` has the four fields of a point.
bool hasFullLine(const QString &text)
{
    int commas = 0;
    for (const QChar character : text) {
        if (character == QLatin1Char('\n'))
            commas = 0;
        else if (character == QLatin1Char(',') && ++commas == 3)
            return true;
    }
    return false;
}

PointFile::Contents contentsOf(const QString &text, const QRect &screen)
{
    PointFile::Contents contents;
    contents.hasFullLine = hasFullLine(text);
    qint64 number = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        start = end + 1;
        ++number;
        if (!line.trimmed().isEmpty())
            addLine(contents, number, line, screen);
    }
    return contents;
}

} // namespace

namespace PointFile {

void writePoints(QTextStream &out, const QVector<ClickPoint> &points)
{
    for (const ClickPoint &point : points) {
        out << point.x << ',' << point.y << ',' << point.ms << ',';
        // A pasted note may hold line breaks, which would end the point's line early.
        if (point.note.contains(QLatin1Char('\n')) || point.note.contains(QLatin1Char('\r')))
            out << QString(point.note)
                       .replace(QLatin1Char('\n'), QLatin1Char(' '))
                       .replace(QLatin1Char('\r'), QLatin1Char(' '));
        else
            out << point.note;
        out << '\n';
    }
}

bool write(const QString &path, const QVector<ClickPoint> &points, QString *error)
{
    return writeAtomically(
        path,
        [&](QIODevice &device, QString *fillError) {
            QTextStream out(&device); // no byte-order mark
            chooseEncoding(out, points);
            writePoints(out, points);
            out.flush();
            if (out.status() == QTextStream::Ok)
                return true;
            *fillError = QStringLiteral("the points could not be turned into text");
            return false;
        },
        error);
}

Contents parse(const QByteArray &bytes, const QRect &screen, const TextLocale &locale)
{
    return contentsOf(decodeText(bytes, locale), screen);
}

std::optional<Contents> readContents(const QString &path, const QRect &screen, QString *error,
                                     const TextLocale &locale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QString text;
    {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            *error = file.errorString();
            return std::nullopt;
        }
        text = decodeText(bytes, locale); // the bytes go before the lines are read
    }
    return contentsOf(text, screen);
}

std::optional<QVector<ClickPoint>> read(const QString &path, const QRect &screen, QString *error)
{
    std::optional<Contents> contents = readContents(path, screen, error);
    if (!contents)
        return std::nullopt;
    return std::move(contents->points);
}

QString withTxtSuffix(const QString &name)
{
    const QFileInfo file(name);
    if (file.fileName().contains(QLatin1Char('.')) || file.exists())
        return name;
    return name + QStringLiteral(".txt");
}

} // namespace PointFile

// SPDX-License-Identifier: MIT
#include "pointfile.h"

#include "atomicwrite.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

// Point files are in the locale's encoding, which is what Qt 5's text streams use by default;
// Qt 6's default is UTF-8.
void useLocaleEncoding(QTextStream &stream)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    stream.setEncoding(QStringConverter::System);
#else
    Q_UNUSED(stream)
#endif
}

} // namespace

namespace PointFile {

void writePoints(QTextStream &out, const QList<ClickPoint> &points)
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

bool write(const QString &path, const QList<ClickPoint> &points, QString *error)
{
    return writeAtomically(
        path,
        [&](QIODevice &device, QString *fillError) {
            QTextStream out(&device); // no byte-order mark
            useLocaleEncoding(out);
            writePoints(out, points);
            out.flush();
            if (out.status() == QTextStream::Ok)
                return true;
            *fillError = QStringLiteral("the points could not be turned into text");
            return false;
        },
        error);
}

std::optional<ClickPoint> pointFromLine(const QString &line, const QRect &screen)
{
    if (line.trimmed().isEmpty())
        return std::nullopt;
    const QStringList fields = line.split(QLatin1Char(','));
    const auto field = [&](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    return ClickPoint::fromTexts(field(0), field(1), field(2), field(3), screen);
}

QList<ClickPoint> readPoints(QTextStream &in, const QRect &screen)
{
    QList<ClickPoint> points;
    QString line;
    while (in.readLineInto(&line)) {
        if (const std::optional<ClickPoint> point = pointFromLine(line, screen))
            points.append(*point);
    }
    return points;
}

std::optional<QList<ClickPoint>> read(const QString &path, const QRect &screen, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // The locale's encoding, unless the file starts with a byte-order mark that names another.
    QTextStream in(&file);
    useLocaleEncoding(in);
    QList<ClickPoint> points = readPoints(in, screen);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return points;
}

QString withTxtSuffix(const QString &name)
{
    const QFileInfo file(name);
    if (file.fileName().contains(QLatin1Char('.')) || file.exists())
        return name;
    return name + QStringLiteral(".txt");
}

} // namespace PointFile

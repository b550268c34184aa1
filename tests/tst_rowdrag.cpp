// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "privatexvfbmain.h"
#include "window/list/listeditor.h"
#include "window/list/pointtable.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <cstdio>

// Rows dragged with the mouse, as X delivers a drag: the window runs in this process on a
// private Xvfb, and xdotool moves the pointer and holds the button.
class TestRowDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void draggedRowsGoWhereTheyAreDropped_data();
    void draggedRowsGoWhereTheyAreDropped();

private:
    std::unique_ptr<QTemporaryDir> workDir; // for the exit file
    QString previousDir;
};

namespace {

QString notes(QTableWidget *table)
{
    QString result;
    for (int row = 0; row < table->rowCount(); ++row)
        result += table->item(row, 3)->text();
    return result;
}

QString globalCoordinates(QPoint point)
{
    return QString::number(point.x()) + ' ' + QString::number(point.y());
}

} // namespace

void TestRowDrag::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestRowDrag::init()
{
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void TestRowDrag::cleanup()
{
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestRowDrag::draggedRowsGoWhereTheyAreDropped_data()
{
    QTest::addColumn<QList<int>>("dragged"); // rows with a selected cell; the first is pressed
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<QString>("after");
    QTest::newRow("a row down, below the one it is dropped on")
        << QList<int>{0} << 2 << true << "bcad";
    QTest::newRow("a row up, above the one it is dropped on")
        << QList<int>{3} << 1 << false << "adbc";
    QTest::newRow("rows apart, together at the end") << QList<int>{0, 2} << 4 << false << "bdac";
}

void TestRowDrag::draggedRowsGoWhereTheyAreDropped()
{
    QFETCH(QList<int>, dragged);
    QFETCH(int, target);
    QFETCH(bool, lowerHalf);
    QFETCH(QString, after);

    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const char *note : {"a", "b", "c", "d"}) {
        window.findChild<QLineEdit *>("lineEdit_addBacks")->setText(note);
        window.findChild<QPushButton *>("pushButton_4")->click();
    }
    auto *table = window.findChild<QTableWidget *>("tableWidget_Note");
    for (const int row : dragged)
        table->selectionModel()->select(table->model()->index(row, 1), QItemSelectionModel::Select);

    const auto at = [&](int row, int y) {
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        return table->viewport()->mapToGlobal(QPoint(cell.center().x(), cell.top() + y));
    };
    const QRect first = table->visualRect(table->model()->index(0, 1));
    const QPoint from = at(dragged.first(), first.height() / 2);
    // Below the last row is the empty part of the table.
    const QPoint to = target == table->rowCount()
                          ? at(target - 1, first.height() * 2)
                          : at(target, lowerHalf ? first.height() * 3 / 4 : first.height() / 4);
    const QPoint started = from + QPoint(0, from.y() < to.y() ? 20 : -20);

    // One xdotool for the whole gesture: the window runs the drag in a loop of its own meanwhile.
    QProcess gesture;
    gesture.setProcessChannelMode(QProcess::ForwardedChannels);
    gesture.start("sh", {"-c", "xdotool mousemove --sync " + globalCoordinates(from) +
                                   " mousedown 1 sleep 0.2 mousemove --sync " +
                                   globalCoordinates(started) + " sleep 0.2 mousemove --sync " +
                                   globalCoordinates(to) + " sleep 0.2 mousemove --sync " +
                                   globalCoordinates(to + QPoint(1, 0)) + " sleep 0.2 mouseup 1"});
    QTRY_COMPARE_WITH_TIMEOUT(gesture.state(), QProcess::NotRunning, 20000);
    QCOMPARE(gesture.exitCode(), 0);
    QTRY_COMPARE(notes(table), after);

    // The list moved with the table, as one step.
    const PointTable::Rows rows = window.findChild<PointTable *>()->rows({0, 1, 2, 3});
    for (int row = 0; row < 4; ++row)
        QCOMPARE(rows.points.at(row).note, QString(after.at(row)));
    window.findChild<ListEditor *>()->undo();
    QCOMPARE(notes(table), QStringLiteral("abcd"));
}

int main(int argc, char *argv[])
{
    return testOnPrivateXvfb<TestRowDrag>(argc, argv);
}

#include "tst_rowdrag.moc"

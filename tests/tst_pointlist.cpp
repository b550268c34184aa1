// SPDX-License-Identifier: MIT
#include "points/pointlist.h"
#include "points/roworder.h"

#include <QtTest>

namespace {

// Lists are written as strings of one-letter notes, one letter a point.
ClickPoint point(QChar note)
{
    // The letter's code becomes x as well, so 'a' gives 97 and points with different letters
    // differ in more than the note. The tests compare the notes alone.
    ClickPoint p;
    p.x = note.unicode();
    p.note = note;
    return p;
}

QVector<ClickPoint> points(const QString &notes)
{
    QVector<ClickPoint> result;
    for (const QChar note : notes)
        result.append(point(note));
    return result;
}

// Reverses points(), reading the letters back in row order, so one string comparison checks which
// points are left and where they stand.
QString notes(const PointList &list)
{
    QString result;
    for (const ClickPoint &p : list.points())
        result += p.note;
    return result;
}

// Unscoped and carried through the data table as an int, which needs no metatype declaration; the
// test switches on it to choose the call.
enum Change { Insert, Remove, Reorder };

} // namespace

// Drives PointList and RowOrder with lists written as strings. The cursor tests walk a cursor to a
// row, change the list and look at both where the cursor stands and what it takes next; the row
// order tests feed what RowOrder computes into PointList and compare the resulting string.
class TestPointList : public QObject
{
    Q_OBJECT

private slots:
    void changesMoveTheCursorWithItsPoint_data();
    void changesMoveTheCursorWithItsPoint();
    void cursorEndsThePassAndStartsOver();
    void everyChangeIsTold();
    void rowOrder_data();
    void rowOrder();
};

void TestPointList::changesMoveTheCursorWithItsPoint_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor"); // the row the cursor took last, -1 at the start of a pass
    QTest::addColumn<int>("change");
    // For an insert these are the rows the new points have afterwards: 0, 2 and 5 turn "abcd" into
    // "XaYbcZd". For a removal they are rows of the list as it was before.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("inserted");
    // Entry i is the old row that ends up at row i, so {3, 2, 0, 1} makes "abcd" into "dcab".
    QTest::addColumn<QVector<int>>("order");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<QString>("next"); // the point the cursor takes next, empty for none

    const QVector<int> none;
    // clang-format off
    QTest::newRow("insert just below the cursor's row: clicked next")
        << "abcd" << 1 << int(Insert) << QList<int>{2} << "X" << none << true << "abXcd" << 1 << "X";
    // The new point takes row 1 and pushes b to row 2. X lies above the cursor now, so this pass
    // goes on to c without it.
    QTest::newRow("insert at the cursor's row: the cursor stays with its point")
        << "abcd" << 1 << int(Insert) << QList<int>{1} << "X" << none << true << "aXbcd" << 2 << "c";
    // X and Y land above c and push it from row 2 to 4; Z lands at 5, right below it, and is
    // therefore next.
    QTest::newRow("insert above and below")
        << "abcd" << 2 << int(Insert) << QList<int>{0, 2, 5} << "XYZ" << none << true << "XaYbcZd" << 4 << "Z";
    QTest::newRow("insert into an empty list waiting for points")
        << "" << -1 << int(Insert) << QList<int>{0, 1} << "XY" << none << true << "XY" << -1 << "X";
    QTest::newRow("insert at the end after the last row clicked")
        << "ab" << 1 << int(Insert) << QList<int>{2} << "X" << none << true << "abX" << 1 << "X";
    // A cursor whose row goes falls back to the nearest remaining row above, here 0, so that the
    // step to the next row finds c and skips nothing.
    QTest::newRow("remove the cursor's row: the row taking its place is next")
        << "abcd" << 1 << int(Remove) << QList<int>{1} << "" << none << true << "acd" << 0 << "c";
    // With no row left above, the cursor is back at the start of a pass, and b, now row 0, comes
    // next.
    QTest::newRow("remove the first row while the cursor is there")
        << "abcd" << 0 << int(Remove) << QList<int>{0} << "" << none << true << "bcd" << -1 << "b";
    QTest::newRow("remove above the cursor")
        << "abcd" << 2 << int(Remove) << QList<int>{0, 1} << "" << none << true << "cd" << 0 << "d";
    QTest::newRow("remove below the cursor")
        << "abcd" << 1 << int(Remove) << QList<int>{3} << "" << none << true << "abc" << 1 << "c";
    QTest::newRow("remove the cursor's row and those around it")
        << "abcde" << 2 << int(Remove) << QList<int>{1, 2, 3} << "" << none << true << "ae" << 0 << "e";
    // The cursor falls back to b, the last row left, so the next call finds nothing and ends the
    // pass instead of clicking a again.
    QTest::newRow("remove the last rows with the cursor: the pass ends")
        << "abcd" << 3 << int(Remove) << QList<int>{2, 3} << "" << none << true << "ab" << 1 << "";
    QTest::newRow("remove every row")
        << "abcd" << 2 << int(Remove) << QList<int>{0, 1, 2, 3} << "" << none << true << "" << -1 << "";
    // The cursor follows b to row 2. c, which was still to come, now lies above and is passed over
    // in this pass.
    QTest::newRow("move the cursor's row down")
        << "abcd" << 1 << int(Reorder) << QList<int>{} << "" << QVector<int>{0, 2, 1, 3} << true << "acbd" << 2 << "d";
    // c goes to row 1 with the cursor, which makes a next although this pass has taken it before:
    // only the row counts, not what was clicked.
    QTest::newRow("move other rows round the cursor's")
        << "abcd" << 2 << int(Reorder) << QList<int>{} << "" << QVector<int>{3, 2, 0, 1} << true << "dcab" << 1 << "a";
    // One insert into two rows makes three, 0 to 2, so row 3 cannot exist. A refused change must
    // leave both the list and the cursor as they were, which this and the rows below check.
    QTest::newRow("refused: rows beyond the end")
        << "ab" << 0 << int(Insert) << QList<int>{3} << "X" << none << false << "ab" << 0 << "b";
    QTest::newRow("refused: rows out of order")
        << "ab" << 0 << int(Insert) << QList<int>{1, 0} << "XY" << none << false << "ab" << 0 << "b";
    QTest::newRow("refused: fewer points than rows")
        << "ab" << 0 << int(Insert) << QList<int>{0, 1} << "X" << none << false << "ab" << 0 << "b";
    QTest::newRow("refused: removing a row not there")
        << "ab" << 0 << int(Remove) << QList<int>{1, 2} << "" << none << false << "ab" << 0 << "b";
    QTest::newRow("refused: removing a row twice")
        << "abc" << 0 << int(Remove) << QList<int>{1, 1} << "" << none << false << "abc" << 0 << "b";
    QTest::newRow("refused: an order that repeats a row")
        << "abc" << 0 << int(Reorder) << QList<int>{} << "" << QVector<int>{0, 0, 1} << false << "abc" << 0 << "b";
    QTest::newRow("refused: an order of too few rows")
        << "abc" << 0 << int(Reorder) << QList<int>{} << "" << QVector<int>{1, 0} << false << "abc" << 0 << "b";
    // clang-format on
}

void TestPointList::changesMoveTheCursorWithItsPoint()
{
    // The names must match the columns of the data function, and the types too.
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(int, change);
    QFETCH(QList<int>, rows);
    QFETCH(QString, inserted);
    QFETCH(QVector<int>, order);
    QFETCH(bool, accepted);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    QFETCH(QString, next);

    PointList list;
    // The cursor can only be placed by taking points, so row n needs n + 1 calls; for -1 the loop
    // makes none.
    list.append(points(before));
    PointList::Cursor run(list);
    for (int row = 0; row <= cursor; ++row)
        QVERIFY(list.next(run));
    // A cursor that has taken nothing is left out of cursorRows(), so -1 is expected as an empty
    // list.
    QCOMPARE(list.cursorRows(), cursor < 0 ? QList<int>{} : QList<int>{cursor});

    bool changed = false;
    switch (change) {
    case Insert:
        changed = list.insert(rows, points(inserted));
        break;
    case Remove:
        changed = list.remove(rows);
        break;
    case Reorder:
        changed = list.reorder(order);
        break;
    }
    QCOMPARE(changed, accepted);
    QCOMPARE(notes(list), after);
    // Compared before next(), which moves the cursor on.
    QCOMPARE(list.cursorRows(), cursorAfter < 0 ? QList<int>{} : QList<int>{cursorAfter});
    const std::optional<ClickPoint> taken = list.next(run);
    // No point taken becomes an empty string, which is how the table writes the end of a pass.
    QCOMPARE(taken ? taken->note : QString(), next);
}

void TestPointList::cursorEndsThePassAndStartsOver()
{
    PointList list;
    list.append(points("ab"));
    PointList::Cursor first(list);
    PointList::Cursor second(list);
    // Five calls on two points give a, b, nothing, a, b: the end is told once, and the call after
    // it starts from row 0.
    QString walked;
    for (int i = 0; i < 5; ++i) {
        const std::optional<ClickPoint> p = list.next(first);
        walked += p ? p->note : QStringLiteral("|");
    }
    QCOMPARE(walked, QStringLiteral("ab|ab"));
    QCOMPARE(list.cursorRows(), QList<int>{1}); // the second cursor has taken nothing yet
    QVERIFY(list.next(second));
    // Rows come in ascending order, not in that of the cursors: the first is at 1, the second at
    // 0.
    QCOMPARE(list.cursorRows(), (QList<int>{0, 1}));
    // Clearing sends both cursors back to the start, so neither has a row.
    list.clear();
    QCOMPARE(list.cursorRows(), QList<int>{});
}

void TestPointList::everyChangeIsTold()
{
    PointList list;
    int told = 0;
    // The count is read right after the calls with no event loop between, so the listener has to
    // be called directly.
    list.setChangeListener([&] { ++told; });
    list.append(points("abc"));
    list.insert({1}, points("X"));
    list.remove({0});
    // Must name three rows to be accepted: "abc" became "aXbc" and then "Xbc".
    list.reorder({2, 1, 0});
    list.edit(0, [](ClickPoint &p) { p.ms = 5; });
    list.clear();
    // One call each for six changes, however many points a change touches; the first appends
    // three.
    QCOMPARE(told, 6);
    list.remove({4}); // refused: nothing changed
    QCOMPARE(told, 6);
}

void TestPointList::rowOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("how"); // up, down, before N, copy
    QTest::addColumn<QString>("after");

    QTest::newRow("a run up") << "abcde" << QList<int>{2, 3} << "up"
                              << "acdbe";
    // a and c each step over the one row below them, b and d, and so stay apart.
    QTest::newRow("separate rows down") << "abcde" << QList<int>{0, 2} << "down"
                                        << "badce";
    QTest::newRow("two runs up") << "abcdef" << QList<int>{1, 2, 4} << "up"
                                 << "bcaedf";
    // N counts rows before the move, so 5, the size of the list, means the end.
    QTest::newRow("gathered at the end") << "abcde" << QList<int>{0, 2} << "before 5"
                                         << "bdeac";
    QTest::newRow("gathered at the top") << "abcde" << QList<int>{3} << "before 0"
                                         << "dabce";
    // a comes from above row 2 and e from below it; both end right before c, in their old order,
    // at rows 1 and 2.
    QTest::newRow("gathered in the middle") << "abcde" << QList<int>{0, 4} << "before 2"
                                            << "baecd";
    QTest::newRow("gathered where they are") << "abcde" << QList<int>{1, 2} << "before 3"
                                             << "abcde";
    // Copies follow the whole run, not each row: a and b are copied to rows 2 and 3, d to row 6,
    // counted in the finished list as insert() wants them.
    QTest::newRow("copies below each run") << "abcde" << QList<int>{0, 1, 3} << "copy"
                                           << "ababcdde";
}

void TestPointList::rowOrder()
{
    QFETCH(QString, before);
    QFETCH(QList<int>, rows);
    QFETCH(QString, how);
    QFETCH(QString, after);

    PointList list;
    list.append(points(before));
    if (how == "copy") {
        // Collected in the order of `rows`, since insert() pairs points and rows by position.
        QVector<ClickPoint> copies;
        for (const int row : rows)
            copies.append(*list.at(row));
        QVERIFY(list.insert(RowOrder::copiesBelow(rows), copies));
    } else {
        // mid(7) cuts off "before " and leaves the number.
        const QList<int> to = how == "up"     ? RowOrder::shifted(rows, -1)
                              : how == "down" ? RowOrder::shifted(rows, 1)
                                              : RowOrder::gathered(rows, how.mid(7).toInt());
        QVERIFY(list.reorder(RowOrder::moving(before.size(), rows, to)));
        // The way back is the same move from where they went.
        PointList back;
        // Starts from the moved list and swaps the two row lists: what went from 2, 3 to 1, 2 goes
        // from 1, 2 to 2, 3. This shows that `to` names the true new rows, as undoing a move
        // needs.
        back.append(list.points());
        QVERIFY(back.reorder(RowOrder::moving(before.size(), to, rows)));
        QCOMPARE(notes(back), before);
    }
    QCOMPARE(notes(list), after);
}

// Nothing here opens a window, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPointList)
#include "tst_pointlist.moc"

// SPDX-License-Identifier: MIT
#include "window/runs/unreadrows.h"

#include <QtTest>

// Start's check of the table's texts, without a window.
class TestUnreadRows : public QObject
{
    Q_OBJECT

private slots:
    void findsTheRowsStartRefuses_data();
    void findsTheRowsStartRefuses();
    void refusalNamesTheFirstRowsFromOne_data();
    void refusalNamesTheFirstRowsFromOne();
    void pointerDelayMustBeAWholeNumber();
};

namespace {

// Texts in the order x, y, delay, note. The note is deliberately no number, so each row built from
// this also checks that the fourth text is not held to the rule.
const QStringList whole = {"500", "500", "5000", "无"};

} // namespace

void TestUnreadRows::findsTheRowsStartRefuses_data()
{
    QTest::addColumn<QList<QStringList>>("texts");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("no rows") << QList<QStringList>{} << QList<int>{} << 0;
    QTest::newRow("all whole, notes of any text")
        << QList<QStringList>{whole, {"1", "2", "3", "1.5"}} << QList<int>{} << 0;
    // Indexes count from 0 and skip the good rows between: "12a" as x refuses row 1, "1.5" as
    // delay refuses row 3.
    QTest::newRow("a typo in x, a fraction as delay")
        << QList<QStringList>{whole, {"12a", "500", "5000", ""}, whole, {"1", "2", "1.5", ""}}
        << QList<int>{1, 3} << 2;
    QTest::newRow("an imported header line")
        << QList<QStringList>{{"x", "y", "delay", "note"}, whole} << QList<int>{0} << 1;
    // An empty x is refused like a typo. All nine rows count, but only the first five indexes, 0
    // to 4, are expected in the list.
    QList<QStringList> many;
    for (int row = 0; row < 9; ++row)
        many.append({"", "1", "1", ""});
    QTest::newRow("more than are named") << many << QList<int>{0, 1, 2, 3, 4} << 9;
}

void TestUnreadRows::findsTheRowsStartRefuses()
{
    QFETCH(QList<QStringList>, texts);
    QFETCH(QList<int>, first);
    QFETCH(int, count);
    const UnreadRows rows = unreadRows(texts);
    QCOMPARE(rows.first, first);
    QCOMPARE(rows.count, count);
    // The refusal's text doubles as the verdict: it must be empty exactly when no row was counted.
    QCOMPARE(rows.refusal().isEmpty(), count == 0);
}

void TestUnreadRows::refusalNamesTheFirstRowsFromOne_data()
{
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("one") << QList<int>{1} << 1
                         << "不能启动：1 行的 x、y 或延时不是整数，会读作 0（第 2 行）。"
                            "已选中第 2 行，请改正或删除。";
    // Index 0 reads as row 1 and 8 as row 9. With 12 counted and five listed, the list ends in 等
    // ("and others"), which the single row above lacks.
    QTest::newRow("more than are named")
        << QList<int>{0, 3, 4, 7, 8} << 12
        << "不能启动：12 行的 x、y 或延时不是整数，会读作 0（第 1、4、5、8、9 行等）。"
           "已选中第 1 行，请改正或删除。";
}

void TestUnreadRows::refusalNamesTheFirstRowsFromOne()
{
    QFETCH(QList<int>, first);
    QFETCH(int, count);
    QFETCH(QString, refusal);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE((UnreadRows{first, count}.refusal()), refusal);
}

// A run at the pointer over an empty list clicks with the delay field's delay.
void TestUnreadRows::pointerDelayMustBeAWholeNumber()
{
    QCOMPARE(unreadPointerDelayRefusal(QStringLiteral("250")), QString());
    QCOMPARE(unreadPointerDelayRefusal(QStringLiteral("0")), QString());
    QCOMPARE(
        unreadPointerDelayRefusal(QStringLiteral("1.5")),
        QStringLiteral(
            "不能启动：列表是空的，在指针处点击时使用输入的延时，但“1.5”不是整数，会读作 0。"));
    // An empty field is refused too; only the presence of a message is checked, not its wording.
    QVERIFY(!unreadPointerDelayRefusal(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(TestUnreadRows)
#include "tst_unreadrows.moc"

// SPDX-License-Identifier: MIT
#include "platform/handmotionjudge.h"

#include <QtTest>

// When a hand on the mouse counts as the user taking it back: its travel beyond the limit from
// where the watch began or synthetic input alone last left the pointer.
class TestHandMotionJudge : public QObject
{
    Q_OBJECT

private slots:
    void handMovesCountBeyondTheLimit_data();
    void handMovesCountBeyondTheLimit();
    void aMoveCountsOnce();
    void theHandsMovesAddUp();
    void syntheticInputStartsTheCountAgainOnceTheHandRests_data();
    void syntheticInputStartsTheCountAgainOnceTheHandRests();
    void amongSyntheticMovesTheHandsOwnTravelCounts_data();
    void amongSyntheticMovesTheHandsOwnTravelCounts();
};

void TestHandMotionJudge::handMovesCountBeyondTheLimit_data()
{
    QTest::addColumn<QPoint>("synthetic"); // where synthetic input left the pointer, if not null
    QTest::addColumn<QPoint>("hand");
    QTest::addColumn<bool>("counts");
    const int limit = HandMotionJudge::limit;
    QTest::newRow("still") << QPoint() << QPoint(100, 100) << false;
    QTest::newRow("at the limit") << QPoint() << QPoint(100 + limit, 100) << false;
    QTest::newRow("beyond, left") << QPoint() << QPoint(100 - limit - 1, 100) << true;
    QTest::newRow("beyond, up") << QPoint() << QPoint(100, 100 - limit - 1) << true;
    QTest::newRow("6, 6 across: 8.5") << QPoint() << QPoint(106, 106) << true;
    QTest::newRow("5, 6 across: 7.8") << QPoint() << QPoint(105, 106) << false;
    QTest::newRow("near a synthetic move") << QPoint(500, 400) << QPoint(503, 404) << false;
    QTest::newRow("back at the start after a synthetic move")
        << QPoint(500, 400) << QPoint(100, 100) << true;
}

void TestHandMotionJudge::handMovesCountBeyondTheLimit()
{
    QFETCH(QPoint, synthetic);
    QFETCH(QPoint, hand);
    QFETCH(bool, counts);
    HandMotionJudge judge(100, 100);
    if (!synthetic.isNull())
        judge.synthetic(synthetic.x(), synthetic.y(), 1000);
    QCOMPARE(judge.hand(hand.x(), hand.y(), 1000), counts);
}

// The runs are stopped once, however the hand goes on.
void TestHandMotionJudge::aMoveCountsOnce()
{
    HandMotionJudge judge(0, 0);
    QVERIFY(judge.hand(20, 0, 0));
    QVERIFY(!judge.hand(40, 0, 10));
    judge.synthetic(0, 0, 500);
    QVERIFY(!judge.hand(100, 0, 510));
}

// The hand's moves add up.
void TestHandMotionJudge::theHandsMovesAddUp()
{
    HandMotionJudge judge(100, 100);
    QVERIFY(!judge.hand(105, 100, 0));
    QVERIFY(judge.hand(110, 100, 10));
}

// Synthetic input starts the count again once the hand has rested, not while it moves.
void TestHandMotionJudge::syntheticInputStartsTheCountAgainOnceTheHandRests_data()
{
    QTest::addColumn<quint32>("handTime");
    QTest::addColumn<quint32>("syntheticTime");
    QTest::addColumn<bool>("counts"); // the hand's next 4 px, on top of its first 5
    QTest::newRow("rested") << 1000u << 1000u + HandMotionJudge::rest << false;
    QTest::newRow("moving") << 1000u << 1000u + HandMotionJudge::rest - 1 << true;
    QTest::newRow("moving as the clock wraps") << 0xfffffff0u << 0x50u << true;
}

void TestHandMotionJudge::syntheticInputStartsTheCountAgainOnceTheHandRests()
{
    QFETCH(quint32, handTime);
    QFETCH(quint32, syntheticTime);
    QFETCH(bool, counts);
    HandMotionJudge judge(100, 100);
    QVERIFY(!judge.hand(105, 100, handTime));
    judge.synthetic(500, 500, syntheticTime);
    QCOMPARE(judge.hand(504, 500, syntheticTime + 1), counts);
}

// Among a run's moves the position says nothing of the hand: its own travel counts, from where
// the run left the pointer on.
void TestHandMotionJudge::amongSyntheticMovesTheHandsOwnTravelCounts_data()
{
    QTest::addColumn<QPointF>("second"); // after a first 5 px to the right
    QTest::addColumn<bool>("alone");     // the second move by the hand alone, from 500, 500
    QTest::addColumn<bool>("counts");
    QTest::newRow("on to the right") << QPointF(4, 0) << false << true;
    QTest::newRow("back to the left") << QPointF(-5, 0) << false << false;
    QTest::newRow("down") << QPointF(0, 5) << false << false;
    QTest::newRow("on by hand alone") << QPointF(4, 0) << true << true;
}

void TestHandMotionJudge::amongSyntheticMovesTheHandsOwnTravelCounts()
{
    QFETCH(QPointF, second);
    QFETCH(bool, alone);
    QFETCH(bool, counts);
    HandMotionJudge judge(100, 100);
    QVERIFY(!judge.handAmongSynthetic(5, 0, 500, 500, 0, 0));
    const bool beyond = alone ? judge.hand(500 + int(second.x()), 500 + int(second.y()), 10)
                              : judge.handAmongSynthetic(second.x(), second.y(), 500, 500, 10, 10);
    QCOMPARE(beyond, counts);
}

QTEST_APPLESS_MAIN(TestHandMotionJudge)
#include "tst_handmotionjudge.moc"

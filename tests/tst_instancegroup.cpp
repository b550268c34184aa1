// SPDX-License-Identifier: MIT
#include "app/instancegroup.h"
#include "askwhileserving.h"

#include <QtTest>

// Several instances of the program in one process, each an InstanceGroup on the same channel, as
// windows and plays of one user would be; requests come from a thread of their own, as
// `clicker --stop` would from another process.
class TestInstanceGroup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stopReachesEveryInstanceBeforeItIsAnswered_data();
    void stopReachesEveryInstanceBeforeItIsAnswered();
    void stopKeyOfAMemberStopsEveryone();
    void toggleAndCaptureReachTheFirstWindow();
    void anotherLeadsWithinASecondWhenTheLeaderEnds();
    void playGivesTheKeysToAWindowAndTakesThemBack();
    void leadingPlayEndsOnceEveryStopIsAnswered();

private:
    // One instance, and what it has been asked to do.
    struct Instance
    {
        QString name;
        int stops = 0;
        int toggles = 0;
        std::unique_ptr<InstanceGroup> group;
    };
    Instance &start(const QString &name, InstanceGroup::Kind kind);
    CommandReply ask(const QByteArray &request);
    QString path() const { return directory->filePath("clicker.socket"); }

    std::unique_ptr<QTemporaryDir> directory;
    std::list<Instance> instances;
    // "name takes" and "name lets go", as the keys are asked for; "name stops" and "name could
    // end", as a stop reaches one and as a play that it stops would end.
    QStringList events;
};

void TestInstanceGroup::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    events.clear();
}

void TestInstanceGroup::cleanup()
{
    instances.clear();
    directory.reset();
}

TestInstanceGroup::Instance &TestInstanceGroup::start(const QString &name, InstanceGroup::Kind kind)
{
    instances.push_back({name, 0, 0, nullptr});
    Instance &instance = instances.back();
    instance.group = std::make_unique<InstanceGroup>(
        kind,
        InstanceGroup::Actions{[this, &instance] {
                                   ++instance.stops;
                                   events.append(instance.name + " stops");
                                   instance.group->afterStopsAnswered([this, &instance] {
                                       events.append(instance.name + " could end");
                                   });
                               },
                               [&instance] { ++instance.toggles; },
                               [&instance] { return instance.name + " picks"; },
                               [this, &instance](bool letGo) {
                                   events.append(instance.name + (letGo ? " lets go" : " takes"));
                               }},
        path());
    // The leader hears of a member once its request to join has arrived.
    QTest::qWait(50);
    return instance;
}

// Sends `request` from another thread while this one serves it.
CommandReply TestInstanceGroup::ask(const QByteArray &request)
{
    return askWhileServing(path(), request);
}

void TestInstanceGroup::stopReachesEveryInstanceBeforeItIsAnswered_data()
{
    QTest::addColumn<bool>("playLeads");
    QTest::newRow("a window leads") << false;
    QTest::newRow("a play leads") << true;
}

void TestInstanceGroup::stopReachesEveryInstanceBeforeItIsAnswered()
{
    QFETCH(bool, playLeads);
    Instance &first =
        start("first", playLeads ? InstanceGroup::Kind::Play : InstanceGroup::Kind::Window);
    Instance &window = start("window", InstanceGroup::Kind::Window);
    Instance &play = start("play", InstanceGroup::Kind::Play);
    QVERIFY(first.group->leads());
    QVERIFY(!window.group->leads() && !play.group->leads());

    QCOMPARE(ask("stop").status, CommandReply::Status::Done);
    // Answered once every one has stopped.
    QCOMPARE(first.stops, 1);
    QCOMPARE(window.stops, 1);
    QCOMPARE(play.stops, 1);
}

void TestInstanceGroup::stopKeyOfAMemberStopsEveryone()
{
    Instance &first = start("first", InstanceGroup::Kind::Window);
    Instance &second = start("second", InstanceGroup::Kind::Window);
    Instance &play = start("play", InstanceGroup::Kind::Play);
    second.group->stopOthers();
    QTRY_COMPARE(first.stops, 1);
    QTRY_COMPARE(play.stops, 1);
}

// The keys go to the first window; a play leads only because it came first.
void TestInstanceGroup::toggleAndCaptureReachTheFirstWindow()
{
    Instance &play = start("play", InstanceGroup::Kind::Play);
    Instance &first = start("first", InstanceGroup::Kind::Window);
    Instance &second = start("second", InstanceGroup::Kind::Window);
    QVERIFY(play.group->leads());

    QCOMPARE(ask("toggle").status, CommandReply::Status::Done);
    QCOMPARE(first.toggles, 1);
    QCOMPARE(second.toggles + play.toggles, 0);
    const CommandReply capture = ask("capture");
    QCOMPARE(capture.status, CommandReply::Status::Failed);
    QCOMPARE(capture.text, QStringLiteral("first picks"));
}

void TestInstanceGroup::anotherLeadsWithinASecondWhenTheLeaderEnds()
{
    start("first", InstanceGroup::Kind::Window);
    Instance &second = start("second", InstanceGroup::Kind::Window);
    Instance &play = start("play", InstanceGroup::Kind::Play);
    events.clear();

    instances.front().group.reset();
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    QTRY_VERIFY(second.group->leads() != play.group->leads());
    // The window takes the keys, and the play does not, whichever leads now.
    QTRY_VERIFY(events.contains("second takes"));
    QVERIFY2(sinceEnd.elapsed() < 1000, qPrintable(QString::number(sinceEnd.elapsed())));
    QVERIFY(!events.contains("play takes"));

    QCOMPARE(ask("stop").status, CommandReply::Status::Done);
    QCOMPARE(second.stops, 1);
    QCOMPARE(play.stops, 1);
}

void TestInstanceGroup::playGivesTheKeysToAWindowAndTakesThemBack()
{
    Instance &play = start("play", InstanceGroup::Kind::Play);
    QVERIFY(play.group->leads());
    start("window", InstanceGroup::Kind::Window);
    QTRY_VERIFY(events.contains("window takes"));
    QVERIFY(events.indexOf("play lets go") >= 0);
    QVERIFY(events.indexOf("play lets go") < events.indexOf("window takes"));
    QVERIFY(!events.contains("play takes"));

    events.clear();
    instances.back().group.reset();
    QTRY_VERIFY(events.contains("play takes"));
    QVERIFY(!events.contains("play lets go"));
}

// A play stopped ends its event loop: not before the others have stopped, whose answers it
// awaits to answer the stop itself.
void TestInstanceGroup::leadingPlayEndsOnceEveryStopIsAnswered()
{
    start("play", InstanceGroup::Kind::Play);
    start("window", InstanceGroup::Kind::Window);
    events.clear();
    QCOMPARE(ask("stop").status, CommandReply::Status::Done);
    QCOMPARE(events.indexOf("play stops"), 0);
    QVERIFY(events.indexOf("window stops") < events.indexOf("play could end"));
}

QTEST_GUILESS_MAIN(TestInstanceGroup)
#include "tst_instancegroup.moc"

// SPDX-License-Identifier: MIT
#include "testpoints.h"
#include "window/list/backgroundsaver.h"

#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

QVector<ClickPoint> listNamed(const QString &name)
{
    return {point(1, 2, 3, name)};
}

// A save that tells its list's name and, for the list named "held", waits until released; what
// was saved, and what the saver told of, in order.
class Saves
{
public:
    BackgroundSaver::Save save()
    {
        return [this](const QVector<ClickPoint> &list) {
            const QString name = list.first().note;
            std::unique_lock lock(mutex);
            saved.append(name);
            changed.notify_all();
            changed.wait(lock, [&] { return name != "held" || released; });
            return SaveOutcome{true, name, {}};
        };
    }
    BackgroundSaver::Saved told()
    {
        return [this](const SaveOutcome &outcome) {
            std::lock_guard lock(mutex);
            toldOf.append(outcome.notice);
            changed.notify_all();
        };
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    // Waits, for a while that holds on a busy machine, until `check` holds.
    bool waitFor(const std::function<bool()> &check)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, check);
    }
    QStringList savedNames()
    {
        std::lock_guard lock(mutex);
        return saved;
    }
    QStringList toldNames()
    {
        std::lock_guard lock(mutex);
        return toldOf;
    }

    std::mutex mutex;
    std::condition_variable changed;
    QStringList saved;
    QStringList toldOf;
    bool released = false;
};

} // namespace

// The saver's thread against the window's, with a save that can be held half way.
class TestBackgroundSaver : public QObject
{
    Q_OBJECT

private slots:
    void listsHandedOverDuringASaveAreSavedLatestOnly();
    void endingSavesTheListThatWaits();
};

void TestBackgroundSaver::listsHandedOverDuringASaveAreSavedLatestOnly()
{
    Saves saves;
    BackgroundSaver saver(saves.save(), saves.told());
    saver.save(listNamed("held"));
    QVERIFY(saves.waitFor([&] { return saves.saved.size() == 1; }));
    for (const char *name : {"b", "c", "d"})
        saver.save(listNamed(name));
    saves.release();
    QVERIFY(saves.waitFor([&] { return saves.toldOf.size() == 2; }));
    QCOMPARE(saves.savedNames(), (QStringList{"held", "d"}));

    // One waited for: its outcome comes back here, not to the saver's listener.
    QCOMPARE(saver.saveAndWait(listNamed("e")).notice, QStringLiteral("e"));
    QCOMPARE(saves.savedNames(), (QStringList{"held", "d", "e"}));
    QCOMPARE(saves.toldNames(), (QStringList{"held", "d"}));
}

void TestBackgroundSaver::endingSavesTheListThatWaits()
{
    Saves saves;
    std::thread releaser;
    {
        BackgroundSaver saver(saves.save(), saves.told());
        saver.save(listNamed("held"));
        QVERIFY(saves.waitFor([&] { return saves.saved.size() == 1; }));
        saver.save(listNamed("last"));
        // Released while the saver ends, most likely: it must still save what waits.
        releaser = std::thread([&saves] {
            std::this_thread::sleep_for(50ms);
            saves.release();
        });
    }
    releaser.join();
    QCOMPARE(saves.savedNames(), (QStringList{"held", "last"}));
}

QTEST_GUILESS_MAIN(TestBackgroundSaver)
#include "tst_backgroundsaver.moc"

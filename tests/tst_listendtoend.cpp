// SPDX-License-Identifier: MIT
#include "programdriver.h"
#include "xvfbserver.h"

#include <QtTest>

// The list editing of the real program on a private X server, driven with xdotool through the
// keys a person would press; what the list holds is read from the exit file the program keeps
// current.
class TestListEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowKeysUndoAndClearAreInTheExitFileThatSurvivesSigkill();
    void twoWindowsInOneFolderLoseNoList();
    void crashedWindowsFileIsTakenOver();

private:
    QByteArray file(const QString &name) const;
    QString put(const QString &name, const QByteArray &content) const;

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QTemporaryDir> workDir;
};

void TestListEndToEnd::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    workDir = std::make_unique<QTemporaryDir>();
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
}

void TestListEndToEnd::cleanup()
{
    server.reset();
    workDir.reset();
}

QByteArray TestListEndToEnd::file(const QString &name) const
{
    QFile file(workDir->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString TestListEndToEnd::put(const QString &name, const QByteArray &content) const
{
    const QString path = workDir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestListEndToEnd::rowKeysUndoAndClearAreInTheExitFileThatSurvivesSigkill()
{
    const QByteArray yesterday = "1,2,3,yesterday\n";
    put("tempPoint.txt", yesterday);
    const QByteArray a = "600,300,100,a\n", b = "700,400,200,b\n", c = "800,500,300,c\n";

    ProgramDriver program(*server, workDir->path());
    QVERIFY(program.start());
    QVERIFY(program.pressKeys({"Tab"}));
    for (const QStringList &fields :
         {QStringList{"600", "300", "100", "a"}, QStringList{"700", "400", "200", "b"},
          QStringList{"800", "500", "300", "c"}})
        QVERIFY(program.addPoint(fields));
    QTRY_COMPARE(file("tempPoint.txt"), a + b + c);
    // The previous session's list is kept beside the exit file.
    QCOMPARE(file("tempPoint.previous.txt"), yesterday);

    // Back into the table, whose first cell is current, and down to b.
    QVERIFY(program.pressKeys({"shift+Tab", "Down"}));
    QVERIFY(program.pressKeys({"Delete"}));
    QTRY_COMPARE(file("tempPoint.txt"), a + c);
    QVERIFY(program.pressKeys({"ctrl+z"}));
    QTRY_COMPARE(file("tempPoint.txt"), a + b + c);
    QVERIFY(program.pressKeys({"alt+Down"})); // b, selected again by the undo
    QTRY_COMPARE(file("tempPoint.txt"), a + c + b);
    QVERIFY(program.pressKeys({"ctrl+d"}));
    QTRY_COMPARE(file("tempPoint.txt"), a + c + b + b);

    // Out of the table after its last cell, then over the four fields, Start and Import to Clear.
    QVERIFY(program.pressKeys({"ctrl+End", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}));
    QVERIFY(program.pressKeys({"space"}));
    QTRY_COMPARE(file("tempPoint.txt"), QByteArray());
    QVERIFY(program.pressKeys({"ctrl+z"})); // the keyboard went to the Clear button
    QTRY_COMPARE(file("tempPoint.txt"), a + c + b + b);

    QTest::qWait(2000);
    program.process().kill();
    QVERIFY(program.process().waitForFinished());
    QCOMPARE(program.process().exitStatus(), QProcess::CrashExit);
    QCOMPARE(file("tempPoint.txt"), a + c + b + b);
    QCOMPARE(file("tempPoint.previous.txt"), yesterday);
}

// Two windows started in one folder, as opening two point files from a file manager does, and
// ended by a logout, the second first.
void TestListEndToEnd::twoWindowsInOneFolderLoseNoList()
{
    const QByteArray yesterday = "1,2,3,yesterday\n", a = "600,300,100,a\n", b = "700,400,200,b\n";
    put("tempPoint.txt", yesterday);
    ProgramDriver first(*server, workDir->path()), second(*server, workDir->path());
    QVERIFY(first.start({}, {put("a.txt", a)}));
    // The second names its own file in its title.
    QVERIFY(second.start({}, {put("b.txt", b)}, QStringLiteral("鼠标连点器 - tempPoint-2.txt")));
    QVERIFY(second.terminate());
    QVERIFY(first.terminate());
    QCOMPARE(file("tempPoint.txt"), a);
    QCOMPARE(file("tempPoint.previous.txt"), yesterday);
    QCOMPARE(file("tempPoint-2.txt"), b);
    QCOMPARE(file("tempPoint-2.previous.txt"), QByteArray("<missing>"));
    QCOMPARE(QDir(workDir->path()).entryList({"*.lock"}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestListEndToEnd::crashedWindowsFileIsTakenOver()
{
    const QByteArray a = "600,300,100,a\n", b = "700,400,200,b\n";
    ProgramDriver crashed(*server, workDir->path());
    QVERIFY(crashed.start({}, {put("a.txt", a)}));
    QTRY_COMPARE(file("tempPoint.txt"), a);
    crashed.process().kill();
    QVERIFY(crashed.process().waitForFinished());
    QVERIFY(QFile::exists(workDir->filePath("tempPoint.txt.lock")));

    ProgramDriver next(*server, workDir->path());
    QVERIFY(next.start({}, {put("b.txt", b)}, QStringLiteral("^鼠标连点器$")));
    QTRY_COMPARE(file("tempPoint.txt"), b);
    QCOMPARE(file("tempPoint.previous.txt"), a);
    QVERIFY(next.terminate());
    QCOMPARE(file("tempPoint-2.txt"), QByteArray("<missing>"));
}

QTEST_GUILESS_MAIN(TestListEndToEnd)
#include "tst_listendtoend.moc"

// SPDX-License-Identifier: MIT
#include "xvfbserver.h"

#include <QtTest>

// Export and Import through the program's real file dialogs on a private X server, driven with
// xdotool as a person would drive them from the keyboard.
class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exportWritesTheFileTheNameMeans_data();
    void exportWritesTheFileTheNameMeans();
    void importReachesAFileWithoutTxtThroughTheSecondFilter();
    void secondDialogOpensInTheFolderOfTheFirst();

private:
    bool startProgram(QProcess &program);
    bool xdotool(const QStringList &arguments, QString *output = nullptr);
    bool pressKeys(const QStringList &keys);
    bool typeText(const QString &text);
    bool focusWindow(const QString &title, const QString &besides = QString(),
                     QString *id = nullptr);
    bool windowShown(const QString &title);
    bool addDefaultPointAndOpenExport(QString *dialog);
    QString path(const QString &name) const { return workDir->filePath(name); }
    QByteArray contents(const QString &name) const;
    void putContents(const QString &name, const QByteArray &bytes);

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QTemporaryDir> workDir;
    QString windowId;
};

void TestFileDialogs::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    workDir = std::make_unique<QTemporaryDir>();
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
}

void TestFileDialogs::cleanup()
{
    server.reset();
    workDir.reset();
}

bool TestFileDialogs::xdotool(const QStringList &arguments, QString *output)
{
    QProcess tool;
    tool.setProcessEnvironment(server->environment());
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return true;
}

bool TestFileDialogs::pressKeys(const QStringList &keys)
{
    return xdotool(QStringList{"key", "--delay", "20"} + keys);
}

bool TestFileDialogs::typeText(const QString &text)
{
    return xdotool({"type", "--delay", "20", text});
}

// Waits for a shown window named `title`, other than `besides`, and gives it the keyboard.
bool TestFileDialogs::focusWindow(const QString &title, const QString &besides, QString *id)
{
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(50)) {
        QString found;
        if (!xdotool({"search", "--onlyvisible", "--name", title}, &found))
            continue;
        for (const QString &window : found.split('\n')) {
            if (window == besides)
                continue;
            if (id)
                *id = window;
            return xdotool({"windowfocus", "--sync", window});
        }
    }
    qWarning() << "no window" << title << "besides" << besides;
    return false;
}

bool TestFileDialogs::windowShown(const QString &title)
{
    return xdotool({"search", "--onlyvisible", "--name", title});
}

// Starts the program in the work directory with its window holding the keyboard; focus starts
// in the point table, the first widget of the tab order.
bool TestFileDialogs::startProgram(QProcess &program)
{
    QProcessEnvironment environment = server->environment();
    // Qt's own dialogs, from whatever desktop the tests run: a desktop's theme brings its own.
    for (const char *name : {"QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        environment.remove(name);
    environment.insert("LANGUAGE", "zh_CN"); // the dialogs' titles as the tests name them
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workDir->path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(CLICKER_PATH, QStringList());
    return program.waitForStarted() && focusWindow("鼠标连点器", QString(), &windowId);
}

// From the table: Tab over the four fields, Start, Import and Clear to Add and press it, which
// adds the fields' defaults (500, 500, 5000, 无); then over Stop to Export and press it.
bool TestFileDialogs::addDefaultPointAndOpenExport(QString *dialog)
{
    return pressKeys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}) &&
           pressKeys({"Tab", "Tab", "space"}) && focusWindow("另存为", QString(), dialog);
}

QByteArray TestFileDialogs::contents(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestFileDialogs::putContents(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestFileDialogs::exportWritesTheFileTheNameMeans_data()
{
    QTest::addColumn<QString>("existing"); // a file there before, or none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("notWritten");
    QTest::newRow("no suffix") << ""
                               << "mylist"
                               << "mylist.txt"
                               << "mylist";
    QTest::newRow("own suffix") << ""
                                << "keep.csv"
                                << "keep.csv"
                                << "keep.csv.txt";
    // Replacing a file is confirmed: by the dialog for the name as typed, by the window when
    // ".txt" was added.
    QTest::newRow("existing file without suffix") << "plain"
                                                  << "plain"
                                                  << "plain"
                                                  << "plain.txt";
    QTest::newRow("existing file with txt added") << "mylist.txt"
                                                  << "mylist"
                                                  << "mylist.txt"
                                                  << "mylist";
}

void TestFileDialogs::exportWritesTheFileTheNameMeans()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, notWritten);
    if (!existing.isEmpty())
        putContents(existing, "old\n");

    QProcess program;
    QVERIFY(startProgram(program));
    QString dialog;
    QVERIFY(addDefaultPointAndOpenExport(&dialog));
    QVERIFY(typeText(typed));
    QVERIFY(pressKeys({"Return"}));
    if (!existing.isEmpty()) {
        QVERIFY(focusWindow("另存为", dialog)); // the question
        QVERIFY(pressKeys({"y"}));
    }
    QTRY_COMPARE(contents(written), QByteArray("500,500,5000,无\n"));
    QVERIFY(!QFile::exists(path(notWritten)));
    QTRY_VERIFY(!windowShown("另存为"));

    program.terminate();
    QVERIFY(program.waitForFinished());
}

void TestFileDialogs::importReachesAFileWithoutTxtThroughTheSecondFilter()
{
    putContents("mylist", "7,8,9,m\n");
    QProcess program;
    QVERIFY(startProgram(program));
    // Tab over the four fields and Start to Import.
    QVERIFY(pressKeys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
    QVERIFY(focusWindow("打开"));
    // The file name field has the keyboard; the next Tab reaches the filter, Down picks the
    // second. Then back over the file name field into the list of files, where typing a name
    // finds only what is listed, and Return opens it.
    QVERIFY(pressKeys({"Tab", "Down", "alt+n", "shift+Tab"}));
    // The dialog lists the folder anew for the filter on a thread of its own: a name typed before
    // the list has it finds nothing, and the dialog stays open. Typed again once it is listed, it
    // is found.
    for (int tries = 0; tries < 10 && windowShown("打开"); ++tries) {
        QVERIFY(typeText("mylist"));
        QVERIFY(pressKeys({"Return"}));
        QTest::qWait(1000);
    }
    QVERIFY(!windowShown("打开"));

    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(contents("tempPoint.txt"), QByteArray("7,8,9,m\n"));
}

void TestFileDialogs::secondDialogOpensInTheFolderOfTheFirst()
{
    QVERIFY(QDir(workDir->path()).mkdir("sub"));
    QProcess program;
    QVERIFY(startProgram(program));
    QString dialog;
    QVERIFY(addDefaultPointAndOpenExport(&dialog));
    QVERIFY(typeText("sub/saved"));
    QVERIFY(pressKeys({"Return"}));
    QTRY_COMPARE(contents("sub/saved.txt"), QByteArray("500,500,5000,无\n"));
    QTRY_VERIFY(!windowShown("另存为"));

    // Back from Export over Stop, Add and Clear to Import. A bare name is found in the folder
    // the dialog opens in; in any other the dialog stays, saying the file is not there.
    QVERIFY(focusWindow("鼠标连点器"));
    QVERIFY(pressKeys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space"}));
    QVERIFY(focusWindow("打开"));
    QVERIFY(typeText("saved.txt"));
    QVERIFY(pressKeys({"Return"}));
    QTRY_VERIFY(!windowShown("打开"));

    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(contents("tempPoint.txt"), QByteArray("500,500,5000,无\n500,500,5000,无\n"));
}

QTEST_GUILESS_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"

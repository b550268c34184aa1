// SPDX-License-Identifier: MIT
#include "wineprefix.h"
#include "xvfbserver.h"

#include <QtTest>

// The Windows installer as a user meets it, under Wine on a private X server: installed without
// administrator rights into the user's own folders, started from its Start-menu entry, playing a
// list with the installed files alone, replaced by the next version, and removed. The steps run in
// order on one prefix, each on what the one before left.
class TestWinPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void packageAsksForNoAdministratorRights();
    void installsIntoTheUsersProgramsWithAShortcut();
    void installedPlayClicksItsPointsOnTheirPixels();
    void shortcutStartsTheWindowInTheUsersDocuments();
    void nextVersionReplacesTheInstalledOne();
    void uninstallLeavesNothingButTheUsersFiles();
    void cleanup();

private:
    QProcessEnvironment environment() const { return prefix.environment(server->environment()); }
    bool msiexec(const QStringList &arguments) const;
    // What msiinfo (msitools) reads out of the package.
    static QString msiinfo(const QStringList &arguments);
    // The program's entries under Apps, as Wine's uninstaller lists them: "{code}|||name".
    QStringList installedApps();
    // A value of the program's uninstall entry, empty when there is none.
    QString uninstallValue(const QString &productCode, const QString &name);
    bool xdotool(const QStringList &arguments, QString *output = nullptr);

    WinePrefix prefix;
    std::unique_ptr<XvfbServer> server;
    QTemporaryDir workDir;
    QDir user;          // the user's profile folder, C:\users\<name>
    QString installDir; // %LocalAppData%\Programs\clicker
    QString shortcut;   // the Start-menu entry
};

namespace {

const QSize screenSize(1024, 768);
const QString productName = QStringLiteral("clicker");

} // namespace

void TestWinPackage::initTestCase()
{
    QVERIFY2(QFileInfo::exists(CLICKER_WINDOWS_MSI), CLICKER_WINDOWS_MSI);
    QVERIFY2(QFileInfo::exists(CLICKER_NEXT_MSI), CLICKER_NEXT_MSI);
    QVERIFY(workDir.isValid());
    QString error;
    QVERIFY2(prefix.create(&error), qPrintable(error));
    server = std::make_unique<XvfbServer>(screenSize);
    QVERIFY2(server->start(&error), qPrintable(error));

    QDir users(environment().value("WINEPREFIX") + "/drive_c/users");
    const QStringList names = users.entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                  .filter(QRegularExpression("^(?!Public$)"));
    QCOMPARE(names.size(), 1);
    user = QDir(users.filePath(names.first()));
    installDir = user.filePath("AppData/Local/Programs/clicker");
    shortcut = user.filePath("AppData/Roaming/Microsoft/Windows/Start Menu/Programs/clicker.lnk");
    // Wine links the documents folder to the Linux home, where the test is not to write.
    const QString documents = user.filePath("Documents");
    QVERIFY(QFile::remove(documents));
    QVERIFY(user.mkdir("Documents"));
}

void TestWinPackage::cleanup()
{
    prefix.endSession(); // ends what a failed step left running
}

bool TestWinPackage::msiexec(const QStringList &arguments) const
{
    return prefix.run(server->environment(), QStringList{"msiexec"} + arguments);
}

QStringList TestWinPackage::installedApps()
{
    QProcess uninstaller;
    uninstaller.setProcessEnvironment(environment());
    uninstaller.start(WINE64_PATH, {"uninstaller", "--list"});
    if (!uninstaller.waitForFinished(180000))
        return {"[uninstaller --list did not end]"};
    QStringList apps;
    for (const QString &line : QString::fromLocal8Bit(uninstaller.readAllStandardOutput())
                                   .split('\n', Qt::SkipEmptyParts))
        if (line.trimmed().endsWith("|||" + productName))
            apps.append(line.trimmed());
    return apps;
}

QString TestWinPackage::uninstallValue(const QString &productCode, const QString &name)
{
    // Wine keeps the entries of a user's own installs with the machine's.
    QProcess reg;
    reg.setProcessEnvironment(environment());
    reg.start(WINE64_PATH,
              {"reg", "query",
               "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + productCode,
               "/v", name});
    if (!reg.waitForFinished(180000) || reg.exitCode() != 0)
        return {};
    const QRegularExpressionMatch value =
        QRegularExpression(QRegularExpression::escape(name) + "\\s+REG_\\w+\\s+(.*)")
            .match(QString::fromLocal8Bit(reg.readAllStandardOutput()));
    return value.captured(1).trimmed();
}

bool TestWinPackage::xdotool(const QStringList &arguments, QString *output)
{
    // The first window a prefix shows takes minutes on a busy machine, as Wine reads the fonts.
    return server->xdotool(arguments, output, 300000);
}

QString TestWinPackage::msiinfo(const QStringList &arguments)
{
    QProcess tool;
    tool.start(MSIINFO_PATH, arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return "[msiinfo failed] " + QString::fromLocal8Bit(tool.readAllStandardError());
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// Windows asks for no administrator's password when the package says it needs no elevation (the
// summary's word count has bit 8) and sets no ALLUSERS, which would make the install the
// machine's.
void TestWinPackage::packageAsksForNoAdministratorRights()
{
    const QRegularExpressionMatch wordCount =
        QRegularExpression("^Source: (\\d+)", QRegularExpression::MultilineOption)
            .match(msiinfo({"suminfo", CLICKER_WINDOWS_MSI}));
    QVERIFY(wordCount.hasMatch());
    QVERIFY(wordCount.captured(1).toInt() & 8);
    const QString properties = msiinfo({"export", CLICKER_WINDOWS_MSI, "Property"});
    QVERIFY2(properties.contains("ProductVersion\t" CLICKER_VERSION), qPrintable(properties));
    QVERIFY2(!properties.contains("ALLUSERS"), qPrintable(properties));
}

// Installed quietly, as a user without administrator rights does: the program's files in the
// user's programs folder, a Start-menu entry with the program's icon, and one entry under Apps
// of this version.
void TestWinPackage::installsIntoTheUsersProgramsWithAShortcut()
{
    QVERIFY(msiexec({"/i", CLICKER_WINDOWS_MSI, "/qn"}));
    for (const char *name : {"clicker.exe", "Qt5Core.dll", "platforms/qwindows.dll",
                             "styles/qwindowsvistastyle.dll", "LICENSE.txt", "README-windows.txt"})
        QVERIFY2(QFileInfo::exists(installDir + '/' + name), name);
    QVERIFY2(QFileInfo::exists(shortcut), qPrintable(shortcut));
    QFile link(shortcut);
    QVERIFY(link.open(QIODevice::ReadOnly));
    // A shell link names its icon's file in UTF-16: the icon the installer keeps for the program.
    const QByteArray icon = QByteArray("clicker.ico");
    QByteArray wide;
    for (const char c : icon)
        wide.append(c).append('\0');
    QVERIFY(link.readAll().contains(wide));

    const QStringList apps = installedApps();
    QCOMPARE(apps.size(), 1);
    QCOMPARE(uninstallValue(apps.first().section('|', 0, 0), "DisplayVersion"),
             QString(CLICKER_VERSION));
}

// The installed program plays a list with the files the installer put there: two rounds, every
// click on its pixel in order, as a Windows program's window sees them.
void TestWinPackage::installedPlayClicksItsPointsOnTheirPixels()
{
    WinProgram recorder;
    recorder.start(environment(), {WINBACKEND_PATH, "presses"});
    QVERIFY2(recorder.waitForLine("shown"), qPrintable(recorder.report()));
    QFile points(workDir.filePath("points.txt"));
    QVERIFY(points.open(QIODevice::WriteOnly));
    points.write("0,0,0,first\r\n1023,767,0,\r\n400,300,10,last\r\n");
    points.close();

    WinProgram play;
    play.start(environment(),
               {installDir + "/clicker.exe", "--play", "points.txt", "--rounds", "2"},
               workDir.path());
    QVERIFY(play.process.waitForFinished(120000));
    QVERIFY2(play.lines().value(0).startsWith("6 clicks, 2 rounds, "), qPrintable(play.report()));
    QCOMPARE(play.process.exitCode(), 0);
    QStringList expected;
    for (int round = 0; round < 2; ++round)
        expected << "press 0 0"
                 << "press 1023 767"
                 << "press 400 300";
    QCOMPARE(recorder.waitForLines("press ", 6), expected);
}

// The Start-menu entry opens the window; the list it keeps at its close goes to the user's
// documents, not among the program's files.
void TestWinPackage::shortcutStartsTheWindowInTheUsersDocuments()
{
    WinProgram start;
    start.start(environment(), {"start", "/unix", shortcut});
    QString windows;
    QVERIFY(xdotool({"search", "--sync", "--onlyvisible", "--name",
                     QStringLiteral("^(鼠标连点器|Mouse Click Replayer)$")},
                    &windows));
    const QString window = windows.section('\n', 0, 0);
    QVERIFY(xdotool({"windowfocus", "--sync", window}));
    QVERIFY(xdotool({"key", "--clearmodifiers", "alt+F4"}));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(user.filePath("Documents/tempPoint.txt")), 60000);
    QVERIFY(!QFileInfo::exists(installDir + "/tempPoint.txt"));
}

// The next version, the same files, installs over this one: one entry under Apps, of the new
// version, with the new version's files in the same place; this one cannot come back over it.
void TestWinPackage::nextVersionReplacesTheInstalledOne()
{
    const QString before = installedApps().value(0);
    QVERIFY(msiexec({"/i", CLICKER_NEXT_MSI, "/qn"}));
    const QStringList apps = installedApps();
    QCOMPARE(apps.size(), 1);
    QVERIFY(apps.first() != before); // a new product replaced the old
    QCOMPARE(uninstallValue(apps.first().section('|', 0, 0), "DisplayVersion"),
             QString(CLICKER_NEXT_VERSION));
    QFile readme(installDir + "/README-windows.txt");
    QVERIFY(readme.open(QIODevice::ReadOnly));
    QCOMPARE(readme.readLine().trimmed(), "clicker " CLICKER_NEXT_VERSION " for Windows (64-bit)");
    QVERIFY(QFileInfo::exists(installDir + "/clicker.exe"));
    QVERIFY(QFileInfo::exists(shortcut));

    // The older one, started again, refuses to replace the newer.
    QVERIFY(!msiexec({"/i", CLICKER_WINDOWS_MSI, "/qn"}));
    QCOMPARE(installedApps(), apps);
}

// Removed with msiexec /x: no program file, folder, shortcut or entry under Apps is left; the
// user's list in the documents and one the program wrote in its own folder stay.
void TestWinPackage::uninstallLeavesNothingButTheUsersFiles()
{
    QFile usersOwn(installDir + "/tempPoint.txt");
    QVERIFY(usersOwn.open(QIODevice::WriteOnly));
    usersOwn.write("1,2,3,mine\r\n");
    usersOwn.close();
    QVERIFY(msiexec({"/x", CLICKER_NEXT_MSI, "/qn"}));

    QCOMPARE(installedApps(), QStringList());
    QVERIFY(
        !prefix.run(server->environment(), {"reg", "query", "HKCU\\Software\\clicker\\installer"}));
    QVERIFY(!QFileInfo::exists(shortcut));
    QCOMPARE(QDir(installDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"tempPoint.txt"});
    QVERIFY(QFileInfo::exists(user.filePath("Documents/tempPoint.txt")));

    // With no file of the user's in it, the folder goes too.
    QVERIFY(msiexec({"/i", CLICKER_NEXT_MSI, "/qn"}));
    QVERIFY(QFile::remove(installDir + "/tempPoint.txt"));
    QVERIFY(msiexec({"/x", CLICKER_NEXT_MSI, "/qn"}));
    QVERIFY2(!QFileInfo::exists(installDir), qPrintable(installDir));
    QCOMPARE(installedApps(), QStringList());
}

QTEST_GUILESS_MAIN(TestWinPackage)
#include "tst_winpackage.moc"

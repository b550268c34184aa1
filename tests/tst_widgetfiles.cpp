#include "platform/fake/recordingmouse.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>

namespace {

QTableWidget *table(const QWidget &window)
{
    auto *widget = window.findChild<QTableWidget *>(QStringLiteral("tableWidget_Note"));
    if (!widget)
        qFatal("no point table");
    return widget;
}

void putContents(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Hands each modal dialog that opens, in turn, to the next step, which closes it. Polls, so
// that dialogs opened later from queued work are reached too.
class DialogSteps
{
public:
    using Step = std::function<void(QDialog *)>;

    explicit DialogSteps(QList<Step> steps) : steps(std::move(steps))
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || this->steps.isEmpty())
                return;
            this->steps.takeFirst()(dialog);
            if (dialog->isVisible()) // a step that failed: the test goes on to report it
                dialog->reject();
        });
        timer.start();
    }
    bool allTaken() const { return steps.isEmpty(); }

private:
    QList<Step> steps;
    QTimer timer;
};

DialogSteps::Step chooseFile(const QString &expectedFolder, const QString &name)
{
    return [=](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        QCOMPARE(files->directory().absolutePath(), expectedFolder);
        files->selectFile(name);
        dialog->accept(); // as the dialog's own button does: replacing a file would be asked here
        QVERIFY(!files->isVisible());
    };
}

DialogSteps::Step cancelFileDialog(const QString &expectedFolder, QString *shownName = nullptr)
{
    return [=](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        QCOMPARE(files->directory().absolutePath(), expectedFolder);
        if (shownName)
            *shownName = files->selectedFiles().value(0);
        files->reject();
    };
}

DialogSteps::Step answerMessage(QMessageBox::StandardButton button, QString *shown)
{
    return [=](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        *shown = box->text();
        box->button(button)->click();
    };
}

} // namespace

// The file dialogs' choices that a person cannot see from outside: where they open, and
// replacing a file named without ".txt".
class TestWidgetFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replacingTheFileWithTxtAddedIsAskedFirst_data();
    void replacingTheFileWithTxtAddedIsAskedFirst();
    void dialogsOpenInTheFolderOfTheLastChosenFile();

private:
    QString path(const QString &name) const { return workDir->filePath(name); }

    std::unique_ptr<QTemporaryDir> workDir; // each test's working directory, for the exit file
    QString previousDir;
};

void TestWidgetFiles::init()
{
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
    putContents(path("plain"), "7,8,9,c\n");
}

void TestWidgetFiles::cleanup()
{
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestWidgetFiles::replacingTheFileWithTxtAddedIsAskedFirst_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Typing "plain2" when only "plain2.txt" exists: the dialog asks nothing about "plain2", which
// does not exist, so the window asks about "plain2.txt".
void TestWidgetFiles::replacingTheFileWithTxtAddedIsAskedFirst()
{
    QFETCH(bool, replace);
    putContents(path("plain2.txt"), "old\n");
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QVERIFY(window.importPoints(path("plain")));

    QString question, nameShownAgain;
    const QString folder = workDir->path();
    DialogSteps steps(replace
                          ? QList<DialogSteps::Step>{chooseFile(folder, path("plain2")),
                                                     answerMessage(QMessageBox::Yes, &question)}
                          : QList<DialogSteps::Step>{chooseFile(folder, path("plain2")),
                                                     answerMessage(QMessageBox::No, &question),
                                                     cancelFileDialog(folder, &nameShownAgain)});
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QVERIFY(steps.allTaken());
    QVERIFY2(question.contains("plain2.txt"), qPrintable(question));
    QCOMPARE(contents(path("plain2.txt")), replace ? QByteArray("7,8,9,c\n") : "old\n");
    QVERIFY(!QFile::exists(path("plain2")));
    if (!replace) // back in the dialog with the name as typed
        QCOMPARE(nameShownAgain, path("plain2"));
}

void TestWidgetFiles::dialogsOpenInTheFolderOfTheLastChosenFile()
{
    QVERIFY(QDir(workDir->path()).mkpath("sub/deeper"));
    putContents(path("sub/deeper/points.txt"), "1,1,1,x\n");
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QPushButton *exportButton = window.findChild<QPushButton *>("pushButton_save");
    QPushButton *importButton = window.findChild<QPushButton *>("pushButton_import");

    const QString start = QDir::current().absolutePath();
    const QString deeper = path("sub/deeper");
    DialogSteps steps({chooseFile(start, path("sub/deeper/points.txt")), cancelFileDialog(deeper),
                       chooseFile(deeper, path("sub/saved")), cancelFileDialog(path("sub"))});
    QTest::mouseClick(importButton, Qt::LeftButton);
    QCOMPARE(table(window)->rowCount(), 1);
    QTest::mouseClick(exportButton, Qt::LeftButton); // a cancelled dialog changes nothing
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QCOMPARE(contents(path("sub/saved.txt")), QByteArray("1,1,1,x\n"));
    QTest::mouseClick(importButton, Qt::LeftButton);
    QVERIFY(steps.allTaken());
}

QTEST_MAIN(TestWidgetFiles)
#include "tst_widgetfiles.moc"

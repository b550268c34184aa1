// SPDX-License-Identifier: MIT
#include "clickpointtostring.h"
#include "platform/fake/recordingmouse.h"
#include "testpoints.h"
#include "window/list/pointcelldelegate.h"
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

QList<QStringList> rows(const QWidget &window)
{
    QList<QStringList> all;
    for (int row = 0; row < table(window)->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts.append(table(window)->item(row, column)->text());
        all.append(texts);
    }
    return all;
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

QMimeData *localFiles(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Drags `data` over the point table and drops it there, with Shift held, which asks for a move.
// Says how the window answered the enter, the move and the drop: "copy", "move" or "refused".
QString dragOntoTable(Widget &window, const QMimeData &data,
                      Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    QWidget *target = table(window)->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &drop);
    QStringList answers;
    for (const QDropEvent *event :
         std::initializer_list<const QDropEvent *>{&enter, &move, &drop}) {
        if (!event->isAccepted())
            answers.append("refused");
        else
            answers.append(event->dropAction() == Qt::CopyAction ? "copy" : "move");
    }
    return answers.join(' ');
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
            // A step may wait, running the event loop: no other step may start meanwhile.
            timer.stop();
            this->steps.takeFirst()(dialog);
            if (dialog->isVisible()) // a step that failed: the test goes on to report it
                dialog->reject();
            timer.start();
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
        // selectFile() leaves the name field alone while it has the focus, which it gets once
        // the dialog is active: type the name as a user would.
        auto *nameField = files->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(nameField);
        nameField->setText(name);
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

// Point files reached by dragging them onto the window, and the file dialogs' choices that a
// person cannot see from outside: where they open, and replacing a file named without ".txt".
class TestWidgetFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void droppedFilesImportInOrderAsCopies();
    void dropOfAnythingButLocalFilesIsRefused_data();
    void dropOfAnythingButLocalFilesIsRefused();
    void unreadableDroppedFileIsReportedAndTheOthersImport();
    void replacingTheFileWithTxtAddedIsAskedFirst_data();
    void replacingTheFileWithTxtAddedIsAskedFirst();
    void dialogsOpenInTheFolderOfTheLastChosenFile();
    void importSaysWhichLinesHoldNoPoint_data();
    void importSaysWhichLinesHoldNoPoint();
    void cellsThatOnlyReadAsZeroAreMarked_data();
    void cellsThatOnlyReadAsZeroAreMarked();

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
    putContents(path("first.txt"), "1,2,3,a\n4,5,6,b\n");
    putContents(path("plain"), "7,8,9,c\n");
}

void TestWidgetFiles::cleanup()
{
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestWidgetFiles::droppedFilesImportInOrderAsCopies()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QVERIFY(window.importPoints(path("plain")));

    const std::unique_ptr<QMimeData> data(localFiles({path("plain"), path("first.txt")}));
    QCOMPARE(dragOntoTable(window, *data), QStringLiteral("copy copy copy"));
    const QList<QStringList> expected = {
        {"7", "8", "9", "c"}, {"7", "8", "9", "c"}, {"1", "2", "3", "a"}, {"4", "5", "6", "b"}};
    QTRY_COMPARE(rows(window), expected);
    // The list behind the table has the points too, in the same order.
    QVERIFY(window.exportPoints(path("all.txt")));
    QCOMPARE(contents(path("all.txt")), QByteArray("7,8,9,c\n7,8,9,c\n1,2,3,a\n4,5,6,b\n"));
}

void TestWidgetFiles::dropOfAnythingButLocalFilesIsRefused_data()
{
    QTest::addColumn<QStringList>("addresses"); // local paths, or full URLs
    QTest::addColumn<Qt::DropActions>("actions");
    const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("web address") << QStringList{"https://example.com/first.txt"} << copyOrMove;
    QTest::newRow("local file and web address")
        << QStringList{"first.txt", "https://example.com/plain"} << copyOrMove;
    QTest::newRow("folder") << QStringList{"."} << copyOrMove;
    QTest::newRow("text, no address") << QStringList{} << copyOrMove;
    QTest::newRow("move only") << QStringList{"first.txt"} << Qt::DropActions(Qt::MoveAction);
}

void TestWidgetFiles::dropOfAnythingButLocalFilesIsRefused()
{
    QFETCH(QStringList, addresses);
    QFETCH(Qt::DropActions, actions);
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();

    QMimeData data;
    QList<QUrl> urls;
    for (const QString &address : addresses)
        urls.append(address.contains("://") ? QUrl(address) : QUrl::fromLocalFile(path(address)));
    data.setUrls(urls);
    if (urls.isEmpty())
        data.setText(path("first.txt"));
    QCOMPARE(dragOntoTable(window, data, actions), QStringLiteral("refused refused refused"));

    // A drop taken afterwards is all that arrives: anything from the first would be ahead of it.
    const std::unique_ptr<QMimeData> plain(localFiles({path("plain")}));
    QCOMPARE(dragOntoTable(window, *plain), QStringLiteral("copy copy copy"));
    QTRY_COMPARE(table(window)->rowCount(), 1);
    QCOMPARE(rows(window), (QList<QStringList>{{"7", "8", "9", "c"}}));
}

void TestWidgetFiles::unreadableDroppedFileIsReportedAndTheOthersImport()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QString shown;
    DialogSteps steps({answerMessage(QMessageBox::Ok, &shown)});

    const QString missing = path("missing.txt");
    const std::unique_ptr<QMimeData> data(localFiles({path("first.txt"), missing, path("plain")}));
    QCOMPARE(dragOntoTable(window, *data), QStringLiteral("copy copy copy"));
    const QList<QStringList> expected = {
        {"1", "2", "3", "a"}, {"4", "5", "6", "b"}, {"7", "8", "9", "c"}};
    QTRY_COMPARE(rows(window), expected);
    QVERIFY(steps.allTaken());
    QVERIFY2(shown.contains(QDir::toNativeSeparators(missing)), qPrintable(shown));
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
    // The status line says where the points went, and nothing of a file not written.
    const QString status = window.findChild<QLabel *>("label_record")->text();
    QCOMPARE(
        status,
        replace
            ? QStringLiteral("已导出 1 个点到 %1").arg(QDir::toNativeSeparators(path("plain2.txt")))
            : QString());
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

void TestWidgetFiles::importSaysWhichLinesHoldNoPoint_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QStringList>("said"); // parts of the one message; none: no message
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QVector<ClickPoint>>("points");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto point = [&](int x, int y, int ms, const QString &note = QString()) {
        return ::point(x, y, ms, note, screen);
    };

    QTest::newRow("a spreadsheet's header and a decimal")
        << QByteArray("x,y,delay,note\n500,300,10,a\n\n500.5,300,10,typo\n") << true
        << QStringList{"2 行", "第 1 行：x,y,delay,note", "第 4 行：500.5,300,10,typo"}
        << QList<QStringList>{{"x", "y", "delay", "note"},
                              {"500", "300", "10", "a"},
                              {"500.5", "300", "10", "typo"}}
        << QVector<ClickPoint>{point(0, 0, 0, "note"), point(500, 300, 10, "a"),
                               point(0, 300, 10, "typo")};
    QTest::newRow("the first few of many")
        << QByteArray("1,2,3,a\nb1\nb2\nb3\nb4\nb5\nb6\nb7\n") << true
        << QStringList{"7 行", "第 2 行：b1", "第 6 行：b5", "还有 2 行"}
        << QList<QStringList>{{"1", "2", "3", "a"}, {"b1", "", "", ""}, {"b2", "", "", ""},
                              {"b3", "", "", ""},   {"b4", "", "", ""}, {"b5", "", "", ""},
                              {"b6", "", "", ""},   {"b7", "", "", ""}}
        << QVector<ClickPoint>{point(1, 2, 3, "a"), point(0, 0, 0), point(0, 0, 0), point(0, 0, 0),
                               point(0, 0, 0),      point(0, 0, 0), point(0, 0, 0), point(0, 0, 0)};
    QTest::newRow("a short line shows its empty cells")
        << QByteArray("1,2,3,a\n7,8\n") << true << QStringList{"第 2 行：7,8"}
        << QList<QStringList>{{"1", "2", "3", "a"}, {"7", "8", "", ""}}
        << QVector<ClickPoint>{point(1, 2, 3, "a"), point(7, 8, 0)};
    QTest::newRow("a log of one number a line")
        << QByteArray("5\n6\n7\n") << false << QStringList{"不是点文件"} << QList<QStringList>{}
        << QVector<ClickPoint>{};
    QTest::newRow("a point file") << QByteArray(" 12 ,5,0,\n") << true << QStringList{}
                                  << QList<QStringList>{{"12", "5", "0", ""}}
                                  << QVector<ClickPoint>{point(12, 5, 0)};
}

// The window's own points stay; what the file adds is shown as the file has it where that is
// not a number, and one message says which lines hold no point.
void TestWidgetFiles::importSaysWhichLinesHoldNoPoint()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, imported);
    QFETCH(QStringList, said);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QVector<ClickPoint>, points);
    putContents(path("mixed.txt"), bytes);
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QVERIFY(window.importPoints(path("plain")));

    QString shown;
    DialogSteps steps({answerMessage(QMessageBox::Ok, &shown)});
    QCOMPARE(window.importPoints(path("mixed.txt")), imported);
    QCOMPARE(steps.allTaken(), !said.isEmpty());
    for (const QString &part : said)
        QVERIFY2(shown.contains(part), qPrintable(shown));
    if (!said.isEmpty())
        QVERIFY2(shown.contains(QDir::toNativeSeparators(path("mixed.txt"))), qPrintable(shown));

    QCOMPARE(::rows(window), (QList<QStringList>{{"7", "8", "9", "c"}} + rows));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(window.points(), (QVector<ClickPoint>{point(7, 8, 9, "c", screen)} + points));
}

void TestWidgetFiles::cellsThatOnlyReadAsZeroAreMarked_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tip"); // its parts; none: the cell is not marked
    QTest::newRow("letters for x") << 0 << "abc" << QStringList{"“abc”不是整数", "x 坐标是 0"};
    QTest::newRow("a decimal y") << 1 << "1.5" << QStringList{"“1.5”", "y 坐标是 0"};
    QTest::newRow("an empty delay") << 2 << "" << QStringList{"空白读作 0", "等待 0 毫秒"};
    QTest::newRow("beyond 32 bits") << 0 << "2147483648" << QStringList{"超出范围"};
    QTest::newRow("zero") << 0 << "0" << QStringList{};
    QTest::newRow("a number with spaces") << 2 << " 40 " << QStringList{};
    QTest::newRow("a note in words") << 3 << "abc" << QStringList{};
}

// A cell whose text is no number, as typed or imported, stands out, and its tooltip says what
// the point holds; once it holds a number again it is plain.
void TestWidgetFiles::cellsThatOnlyReadAsZeroAreMarked()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, tip);
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.importPoints(path("first.txt")));
    QTableWidget *cells = table(window);
    const auto marks = [&](int row) {
        cells->clearSelection();
        const QRect cell = cells->visualRect(cells->model()->index(row, column));
        const QImage image = cells->viewport()->grab().toImage();
        const bool marked = image.pixelColor(cell.right() - 4, cell.center().y()) ==
                            PointCellDelegate::unreadNumberColor();
        // The last tooltip goes after a while; the next one is only seen once it has.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return std::make_pair(marked, QStringLiteral("a tooltip that stays"));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        cells->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(cells->viewport(), &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        return std::make_pair(marked, shown);
    };

    cells->item(1, column)->setText(text);
    const auto [marked, shown] = marks(1);
    QCOMPARE(marked, !tip.isEmpty());
    for (const QString &part : tip)
        QVERIFY2(shown.contains(part), qPrintable(shown));
    if (tip.isEmpty())
        QCOMPARE(shown, QString());
    QCOMPARE(marks(0), std::make_pair(false, QString()));

    cells->item(1, column)->setText("5");
    QCOMPARE(marks(1), std::make_pair(false, QString()));

    // Below the last row, where the pointer may rest, there is no cell and nothing to tell.
    const int lastRow = cells->rowCount() - 1;
    const QPoint below(4, cells->visualRect(cells->model()->index(lastRow, 0)).bottom() + 8);
    QVERIFY(cells->viewport()->rect().contains(below));
    QHelpEvent help(QEvent::ToolTip, below, cells->viewport()->mapToGlobal(below));
    QApplication::sendEvent(cells->viewport(), &help);
    QVERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestWidgetFiles)
#include "tst_widgetfiles.moc"

#include "clickpointtostring.h"
#include "platform/fake/recordingmouse.h"
#include "pointfile/pointfile.h"
#include "window/remainingtext.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// Marks every text looked up in the "Widget" context, to show which texts go through it.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, "Widget") == 0
                   ? QStringLiteral("tr:") + QString::fromUtf8(sourceText)
                   : QString();
    }
    bool isEmpty() const override { return false; }
};

template <typename T> T *child(const QWidget &window, const char *name)
{
    T *widget = window.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

QTableWidget *table(const QWidget &window)
{
    return child<QTableWidget>(window, "tableWidget_Note");
}

QStringList rowTexts(const QWidget &window, int row)
{
    QStringList texts;
    for (int column = 0; column < 4; ++column)
        texts.append(table(window)->item(row, column)->text());
    return texts;
}

// Types like a keyboard would, also characters that have no key of their own.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character, Qt::NoModifier);
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, text);
}

void addPoint(const QWidget &window, const QString &x, const QString &y, const QString &ms,
              const QString &note)
{
    typeInto(child<QLineEdit>(window, "lineEdit_addX"), x);
    typeInto(child<QLineEdit>(window, "lineEdit_addY"), y);
    typeInto(child<QLineEdit>(window, "lineEdit_addMs"), ms);
    typeInto(child<QLineEdit>(window, "lineEdit_addBacks"), note);
    QTest::mouseClick(child<QPushButton>(window, "pushButton_4"), Qt::LeftButton);
}

QPoint cellCentre(const QTableWidget *table, int row, int column)
{
    return table->visualItemRect(table->item(row, column)).center();
}

// What a point file holds, which is what the window's list holds.
QList<ClickPoint> pointsOf(Widget &window)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("points.txt");
    if (!window.exportPoints(path))
        return {};
    QString error;
    return PointFile::read(path, QGuiApplication::primaryScreen()->geometry(), &error).value();
}

ClickPoint point(int x, int y, int ms, const QString &note)
{
    return ClickPoint::fromTexts(QString::number(x), QString::number(y), QString::number(ms), note,
                                 QGuiApplication::primaryScreen()->geometry());
}

// Answers the next modal dialog with `answer` after handing it to `inspect`.
void whenDialogOpens(std::function<void(QDialog *)> inspect, QDialog::DialogCode answer)
{
    QTimer::singleShot(0, [=] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        inspect(dialog);
        dialog->done(answer);
    });
}

} // namespace

Q_DECLARE_METATYPE(std::optional<RunRemaining>)

class TestWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formIsBuiltAsDesigned();
    void formTextsGoThroughTranslation();
    void addAppendsTheEnteredPoint_data();
    void addAppendsTheEnteredPoint();
    void clearThenAddStartsAtRowZero();
    void editCommittedByClickingAnotherCellChangesTheEditedPoint_data();
    void editCommittedByClickingAnotherCellChangesTheEditedPoint();
    void changeReportedForAnotherCellGoesToThatCell();
    void addingARowIsNotAnEdit();
    void readOutFollowsThePointer();
    void readOutDrivenByMotionRestsWithThePointer();
    void startClicksAndStopEnds();
    void hotkeysCaptureThePointerAndStopRuns();
    void importAppendsConvertedNumbers();
    void dialogsAskWithTheirCaptionsAndFilter();
    void failuresAreShownNamingTheFile();
    void closingSavesTheListToTheExitFile();
    void failedExitSaveIsReported();
    void runOptionsFollowTheReadOutInTheFocusChain();
    void controlsGiveTheRunOptions();
    void invalidOptionTextsAreRefused();
    void optionsAreKeptBetweenSessionsButThePointsAreNot();
    void windowOptionsReachARunAndRoundsEndIt();
    void remainingText_data();
    void remainingText();

private:
    std::unique_ptr<QTemporaryDir> workDir; // each test's working directory, for the exit file
    QTemporaryDir settingsDir;              // the options, apart from the user's own
    QString previousDir;
};

void TestWidget::init()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings().clear();
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void TestWidget::cleanup()
{
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestWidget::formIsBuiltAsDesigned()
{
    RecordingMouse mouse;
    Widget window(mouse);
    QCOMPARE(window.objectName(), QStringLiteral("Widget"));
    window.show();
    // 338 x 662 as designed, unless the layout needs more for the fonts at hand.
    QCOMPARE(window.size(), QSize(338, 662).expandedTo(window.minimumSizeHint()));
    QCOMPARE(window.height(), 662);
    QCOMPARE(window.windowTitle(), QStringLiteral("鼠标连点器"));
    QCOMPARE(window.windowModality(), Qt::NonModal);

    auto *outer = child<QGridLayout>(window, "gridLayout_2");
    QCOMPARE(window.layout(), outer);
    auto *buttons = child<QGridLayout>(window, "gridLayout");
    const auto cell = [](QGridLayout *grid, QObject *object) {
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem *item = grid->itemAt(i);
            if (item->widget() == object || item->layout() == object) {
                int row, column, rowSpan, columnSpan;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                return QList<int>{row, column, rowSpan, columnSpan};
            }
        }
        return QList<int>{};
    };
    QCOMPARE(cell(outer, table(window)), (QList<int>{0, 0, 1, 2}));
    QCOMPARE(cell(outer, child<QHBoxLayout>(window, "horizontalLayout_2")),
             (QList<int>{1, 0, 1, 2}));
    QCOMPARE(cell(outer, buttons), (QList<int>{2, 0, 1, 2}));
    QCOMPARE(cell(outer, child<QHBoxLayout>(window, "horizontalLayout")), (QList<int>{3, 0, 1, 2}));

    const QList<std::tuple<const char *, QString, QList<int>>> buttonCells = {
        {"pushButton_6", "启动", {1, 0, 1, 2}}, {"pushButton_import", "导入", {0, 3, 1, 1}},
        {"pushButton_5", "清空", {0, 1, 1, 1}}, {"pushButton_4", "添加", {0, 0, 1, 1}},
        {"pushButton_7", "停止", {1, 2, 1, 2}}, {"pushButton_save", "导出", {0, 2, 1, 1}}};
    for (const auto &[name, text, position] : buttonCells) {
        auto *button = child<QPushButton>(window, name);
        QCOMPARE(button->text(), text);
        QCOMPARE(cell(buttons, button), position);
    }

    const QList<std::tuple<const char *, const char *, QString>> rows = {
        {"horizontalLayout_2", "lineEdit_addX", "500"},
        {"horizontalLayout_2", "lineEdit_addY", "500"},
        {"horizontalLayout_2", "lineEdit_addMs", "5000"},
        {"horizontalLayout_2", "lineEdit_addBacks", "无"},
        {"horizontalLayout", "label", "当前位置"},
        {"horizontalLayout", "label_4", "x:"},
        {"horizontalLayout", "lineEdit_x", "0"},
        {"horizontalLayout", "label_5", "y:"},
        {"horizontalLayout", "lineEdit_y", "0"}};
    int index = 0;
    const char *previousLayout = "";
    for (const auto &[layoutName, name, text] : rows) {
        if (qstrcmp(layoutName, previousLayout) != 0)
            index = 0;
        previousLayout = layoutName;
        auto *layout = child<QHBoxLayout>(window, layoutName);
        QWidget *widget = layout->itemAt(index++)->widget();
        QCOMPARE(widget->objectName(), QString::fromLatin1(name));
        if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            QCOMPARE(field->alignment(), Qt::AlignCenter);
            if (field->objectName() != "lineEdit_x" && field->objectName() != "lineEdit_y")
                QCOMPARE(field->text(), text); // the read-out may already show the pointer
        } else {
            QCOMPARE(qobject_cast<QLabel *>(widget)->text(), text);
        }
    }

    // Tab order is the order of creation.
    const QStringList focusOrder = {"tableWidget_Note",  "lineEdit_addX",     "lineEdit_addY",
                                    "lineEdit_addMs",    "lineEdit_addBacks", "pushButton_6",
                                    "pushButton_import", "pushButton_5",      "pushButton_4",
                                    "pushButton_7",      "pushButton_save",   "lineEdit_x",
                                    "lineEdit_y"};
    QWidget *focus = table(window);
    for (const QString &name : focusOrder) {
        QCOMPARE(focus->objectName(), name);
        do
            focus = focus->nextInFocusChain();
        while (!(focus->focusPolicy() & Qt::TabFocus) || focus->parentWidget() != &window);
    }

    QCOMPARE(table(window)->rowCount(), 0);
    QCOMPARE(table(window)->columnCount(), 4);
    QStringList headers;
    for (int column = 0; column < 4; ++column) {
        headers.append(table(window)->horizontalHeaderItem(column)->text());
        QCOMPARE(table(window)->horizontalHeader()->sectionResizeMode(column),
                 QHeaderView::Stretch);
    }
    QCOMPARE(headers, (QStringList{"x坐标", "y坐标", "延时", "备注"}));
}

void TestWidget::formTextsGoThroughTranslation()
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    RecordingMouse mouse;
    Widget window(mouse);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(child<QPushButton>(window, "pushButton_4")->text(), QStringLiteral("tr:添加"));
    QCOMPARE(child<QLineEdit>(window, "lineEdit_addBacks")->text(), QStringLiteral("tr:无"));
    QCOMPARE(child<QLabel>(window, "label")->text(), QStringLiteral("tr:当前位置"));
    // The window's own texts are set as they are.
    QCOMPARE(window.windowTitle(), QStringLiteral("鼠标连点器"));
    QCOMPARE(table(window)->horizontalHeaderItem(0)->text(), QStringLiteral("x坐标"));
}

void TestWidget::addAppendsTheEnteredPoint_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<ClickPoint>("expected");
    QTest::newRow("defaults") << QStringList{"500", "500", "5000", "无"}
                              << point(500, 500, 5000, "无");
    QTest::newRow("empty note") << QStringList{"10", "20", "30", ""} << point(10, 20, 30, "");
    QTest::newRow("letters for x") << QStringList{"abc", "20", "30", "n"} << point(0, 20, 30, "n");
    QTest::newRow("spaces and signs")
        << QStringList{" 42 ", "+7", "-3", "a,b"} << point(42, 7, -3, "a,b");
}

void TestWidget::addAppendsTheEnteredPoint()
{
    QFETCH(QStringList, typed);
    QFETCH(ClickPoint, expected);
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    addPoint(window, typed[0], typed[1], typed[2], typed[3]);
    QCOMPARE(table(window)->rowCount(), 1);
    QCOMPARE(rowTexts(window, 0), typed); // as typed, not converted
    // The fields keep their texts: Add again appends a copy.
    QTest::mouseClick(child<QPushButton>(window, "pushButton_4"), Qt::LeftButton);
    QCOMPARE(table(window)->rowCount(), 2);
    QCOMPARE(rowTexts(window, 1), typed);
    if (typed[3].contains(','))
        return; // a comma in a note does not survive a point file
    QCOMPARE(pointsOf(window), (QList<ClickPoint>{expected, expected}));
}

void TestWidget::clearThenAddStartsAtRowZero()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    addPoint(window, "1", "2", "3", "a");
    addPoint(window, "4", "5", "6", "b");
    QTest::mouseClick(child<QPushButton>(window, "pushButton_5"), Qt::LeftButton);
    QCOMPARE(table(window)->rowCount(), 0);
    QCOMPARE(pointsOf(window), QList<ClickPoint>{});
    QCOMPARE(child<QLineEdit>(window, "lineEdit_addBacks")->text(), QStringLiteral("b"));
    addPoint(window, "7", "8", "9", "c");
    QCOMPARE(rowTexts(window, 0), (QStringList{"7", "8", "9", "c"}));
    QCOMPARE(pointsOf(window), QList<ClickPoint>{point(7, 8, 9, "c")});
}

void TestWidget::editCommittedByClickingAnotherCellChangesTheEditedPoint_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ClickPoint>("expected");
    QTest::newRow("x") << 0 << "900" << point(900, 2, 3, "a");
    QTest::newRow("y") << 1 << "-7" << point(1, -7, 3, "a");
    QTest::newRow("delay") << 2 << "250" << point(1, 2, 250, "a");
    QTest::newRow("delay as a word") << 2 << "soon" << point(1, 2, 0, "a");
    QTest::newRow("note") << 3 << "changed" << point(1, 2, 3, "changed");
}

void TestWidget::editCommittedByClickingAnotherCellChangesTheEditedPoint()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(ClickPoint, expected);
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    addPoint(window, "1", "2", "3", "a");
    addPoint(window, "4", "5", "6", "b");
    QTableWidget *points = table(window);

    QWidget *cells = points->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(points, 0, column));
    QTest::mouseDClick(cells, Qt::LeftButton, {}, cellCentre(points, 0, column));
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    editor->selectAll();
    typeText(editor, typed);
    // Commit by clicking a cell of the other row: the current cell moves before the commit.
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(points, 1, (column + 1) % 4));

    QCOMPARE(points->item(0, column)->text(), typed);
    QCOMPARE(pointsOf(window), (QList<ClickPoint>{expected, point(4, 5, 6, "b")}));
}

// The table can report a changed item that is not the current one; the change belongs to the
// item's own point, never to the point of whichever cell is current.
void TestWidget::changeReportedForAnotherCellGoesToThatCell()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    addPoint(window, "1", "2", "3", "a");
    addPoint(window, "4", "5", "6", "b");
    table(window)->setCurrentCell(1, 0);
    table(window)->item(0, 2)->setText("250");
    QCOMPARE(pointsOf(window), (QList<ClickPoint>{point(1, 2, 250, "a"), point(4, 5, 6, "b")}));
}

void TestWidget::addingARowIsNotAnEdit()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    addPoint(window, "1", "2", "3", "a");
    table(window)->setCurrentCell(0, 0);
    addPoint(window, "4", "5", "6", "b");
    QTemporaryDir dir;
    const QString file = dir.filePath("more.txt");
    QString error;
    QVERIFY(PointFile::write(file, {point(7, 8, 9, "c")}, &error));
    QVERIFY(window.importPoints(file));
    QCOMPARE(pointsOf(window),
             (QList<ClickPoint>{point(1, 2, 3, "a"), point(4, 5, 6, "b"), point(7, 8, 9, "c")}));
}

void TestWidget::readOutFollowsThePointer()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    auto *x = child<QLineEdit>(window, "lineEdit_x");
    auto *y = child<QLineEdit>(window, "lineEdit_y");
    QCursor::setPos(1234, 56);
    QTRY_COMPARE(x->text(), QStringLiteral("1234"));
    QTRY_COMPARE(y->text(), QStringLiteral("56"));

    // Typed text is replaced at the next tick.
    x->setText("typed");
    QTRY_COMPARE(x->text(), QStringLiteral("1234"));
}

void TestWidget::readOutDrivenByMotionRestsWithThePointer()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    window.followPointerMotion();
    auto *x = child<QLineEdit>(window, "lineEdit_x");
    QCursor::setPos(10, 20);
    window.pointerMoved();
    QTRY_COMPARE(x->text(), QStringLiteral("10"));

    // Once the pointer rests the read-out stops looking: a move that is not reported stays
    // unseen for many of its 20 ms ticks.
    QTest::qWait(100);
    QCursor::setPos(30, 40);
    QTest::qWait(200);
    QCOMPARE(x->text(), QStringLiteral("10"));
    window.pointerMoved();
    QTRY_COMPARE(x->text(), QStringLiteral("30"));

    // Nothing while minimised; the position shows again when the window comes back.
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    QCursor::setPos(50, 60);
    window.pointerMoved();
    QTest::qWait(100);
    QCOMPARE(x->text(), QStringLiteral("30"));
    window.showNormal();
    QTRY_COMPARE(x->text(), QStringLiteral("50"));
}

void TestWidget::startClicksAndStopEnds()
{
    RecordingMouse mouse;
    {
        Widget window(mouse);
        window.show();
        addPoint(window, "500", "500", "60000", "");
        QTest::mouseClick(child<QPushButton>(window, "pushButton_6"), Qt::LeftButton);
        QTRY_COMPARE(mouse.clickCount(), 1);
        QCOMPARE(mouse.clicks().at(0).x, 500);
        QCOMPARE(mouse.clicks().at(0).y, 500);
        QTest::mouseClick(child<QPushButton>(window, "pushButton_7"), Qt::LeftButton);
    } // the window goes while its run would still be sleeping for a minute
    QCOMPARE(mouse.clickCount(), 1);
}

void TestWidget::hotkeysCaptureThePointerAndStopRuns()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    typeInto(child<QLineEdit>(window, "lineEdit_addMs"), "20");
    typeInto(child<QLineEdit>(window, "lineEdit_addBacks"), "n");
    QCursor::setPos(321, 123);
    window.hotkeyPressed(Hotkey::CapturePointer);
    QCOMPARE(child<QLineEdit>(window, "lineEdit_addX")->text(), QStringLiteral("321"));
    QCOMPARE(child<QLineEdit>(window, "lineEdit_addY")->text(), QStringLiteral("123"));
    QCOMPARE(rowTexts(window, 0), (QStringList{"321", "123", "20", "n"}));
    QCOMPARE(pointsOf(window), QList<ClickPoint>{point(321, 123, 20, "n")});

    QTest::mouseClick(child<QPushButton>(window, "pushButton_6"), Qt::LeftButton);
    QTRY_VERIFY(mouse.clickCount() >= 2);
    window.hotkeyPressed(Hotkey::StopRuns);
    const int atStop = mouse.clickCount();
    QTest::qWait(200); // ten of the run's delays
    QCOMPARE(mouse.clickCount(), atStop);

    window.showHotkeys({"F8: taken by another program"});
    const QString stopTip = child<QPushButton>(window, "pushButton_7")->toolTip();
    QVERIFY2(stopTip.contains("F8") && stopTip.contains("taken by another program"),
             qPrintable(stopTip));
    QVERIFY(child<QPushButton>(window, "pushButton_4")->toolTip().contains("F7"));
    QVERIFY(child<QPushButton>(window, "pushButton_6")->toolTip().contains("F8"));
}

void TestWidget::importAppendsConvertedNumbers()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    const QString file = QStringLiteral(TESTDATA_DIR "/spaces.txt");
    QVERIFY(window.importPoints(file));
    QVERIFY(window.importPoints(file));
    QCOMPARE(table(window)->rowCount(), 2);
    QCOMPARE(rowTexts(window, 0), (QStringList{"12", "5", "0", "a"}));
    QCOMPARE(rowTexts(window, 1), (QStringList{"12", "5", "0", "a"}));
    QCOMPARE(pointsOf(window), (QList<ClickPoint>{point(12, 5, 0, "a"), point(12, 5, 0, "a")}));
    QVERIFY(window.importPoints(QStringLiteral(TESTDATA_DIR "/empty.txt")));
    QCOMPARE(table(window)->rowCount(), 2);
}

void TestWidget::dialogsAskWithTheirCaptionsAndFilter()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    const auto expectDialog = [](const QString &caption) {
        return [caption](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            QCOMPARE(files->windowTitle(), caption);
            QCOMPARE(files->directory().absolutePath(), QDir::current().absolutePath());
            QCOMPARE(files->nameFilters(), QStringList{"*.txt"});
        };
    };
    // Cancelled dialogs do nothing and say nothing: no further dialog opens.
    whenDialogOpens(expectDialog("另存为"), QDialog::Rejected);
    QTest::mouseClick(child<QPushButton>(window, "pushButton_save"), Qt::LeftButton);
    whenDialogOpens(expectDialog("打开"), QDialog::Rejected);
    QTest::mouseClick(child<QPushButton>(window, "pushButton_import"), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(table(window)->rowCount(), 0);
}

void TestWidget::failuresAreShownNamingTheFile()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    const QString missing = QDir::current().filePath("no/such/dir/list.txt");
    QString shown;
    const auto keepText = [&](QDialog *dialog) {
        shown = qobject_cast<QMessageBox *>(dialog)->text();
    };
    whenDialogOpens(keepText, QDialog::Accepted);
    QVERIFY(!window.exportPoints(missing));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(missing)), qPrintable(shown));

    shown.clear();
    whenDialogOpens(keepText, QDialog::Accepted);
    QVERIFY(!window.importPoints(missing));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(missing)), qPrintable(shown));
    QVERIFY(shown.contains(QLatin1String("No such file")));
    QCOMPARE(table(window)->rowCount(), 0);
}

void TestWidget::closingSavesTheListToTheExitFile()
{
    RecordingMouse mouse;
    {
        Widget window(mouse);
        window.show();
        addPoint(window, "500", "500", "5000", "无");
        addPoint(window, "12", "-3", "0", "");
    }
    QFile exitFile("tempPoint.txt");
    QVERIFY(exitFile.open(QIODevice::ReadOnly));
    QCOMPARE(exitFile.readAll(), QString("500,500,5000,无\n12,-3,0,\n").toLocal8Bit());
}

void TestWidget::failedExitSaveIsReported()
{
    QVERIFY(QDir().mkdir("tempPoint.txt")); // a directory cannot be replaced by the list
    RecordingMouse mouse;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Could not save the point list to ./tempPoint.txt: "));
    {
        Widget window(mouse);
    }
    QVERIFY(QDir().rmdir("tempPoint.txt"));
}

void TestWidget::runOptionsFollowTheReadOutInTheFocusChain()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QStringList after;
    QWidget *focus = child<QLineEdit>(window, "lineEdit_y")->nextInFocusChain();
    for (; focus != table(window); focus = focus->nextInFocusChain()) {
        if ((focus->focusPolicy() & Qt::TabFocus) && !focus->objectName().startsWith("qt_"))
            after.append(focus->objectName());
    }
    QCOMPARE(after,
             (QStringList{"toolButton_options", "comboBox_end", "spinBox_rounds",
                          "spinBox_duration", "comboBox_button", "checkBox_double", "spinBox_hold",
                          "spinBox_jitterMs", "spinBox_jitterPx", "lineEdit_seed"}));
    // Folded away at first; the button unfolds them.
    auto *options = child<QWidget>(window, "widget_options");
    QVERIFY(!options->isVisible());
    QTest::mouseClick(child<QToolButton>(window, "toolButton_options"), Qt::LeftButton);
    QVERIFY(options->isVisible());
}

void TestWidget::controlsGiveTheRunOptions()
{
    RecordingMouse mouse;
    Widget window(mouse);
    QVERIFY(window.runOptions() == RunOptions());

    child<QComboBox>(window, "comboBox_end")->setCurrentIndex(1);
    child<QSpinBox>(window, "spinBox_rounds")->setValue(7);
    child<QSpinBox>(window, "spinBox_duration")->setValue(30); // not chosen
    child<QComboBox>(window, "comboBox_button")->setCurrentIndex(2);
    child<QCheckBox>(window, "checkBox_double")->setChecked(true);
    child<QSpinBox>(window, "spinBox_hold")->setValue(50);
    child<QSpinBox>(window, "spinBox_jitterMs")->setValue(20);
    child<QSpinBox>(window, "spinBox_jitterPx")->setValue(4);
    child<QLineEdit>(window, "lineEdit_seed")->setText("18446744073709551615");
    RunOptions expected;
    expected.rounds = 7;
    expected.button = MouseButton::Middle;
    expected.doubleClick = true;
    expected.hold = std::chrono::milliseconds(50);
    expected.jitterMs = 20;
    expected.jitterPx = 4;
    expected.seed = 18446744073709551615ULL;
    QVERIFY(window.runOptions() == expected);

    child<QComboBox>(window, "comboBox_end")->setCurrentIndex(2);
    QVERIFY(!child<QSpinBox>(window, "spinBox_rounds")->isEnabled());
    QVERIFY(child<QSpinBox>(window, "spinBox_duration")->isEnabled());
    expected.rounds = 0;
    expected.duration = std::chrono::seconds(30);
    QVERIFY(window.runOptions() == expected);
}

void TestWidget::invalidOptionTextsAreRefused()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QTest::mouseClick(child<QToolButton>(window, "toolButton_options"), Qt::LeftButton);
    child<QComboBox>(window, "comboBox_end")->setCurrentIndex(1);

    auto *seed = child<QLineEdit>(window, "lineEdit_seed");
    typeInto(seed, "12ab-3 4");
    QCOMPARE(seed->text(), QStringLiteral("1234"));
    typeInto(seed, "99999999999999999999999"); // more than 64 bits hold
    QCOMPARE(seed->text().size(), 19);

    const QList<std::tuple<const char *, QString>> typed = {{"spinBox_rounds", "-3"},
                                                            {"spinBox_rounds", "x"},
                                                            {"spinBox_hold", "-1"},
                                                            {"spinBox_jitterMs", "abc"},
                                                            {"spinBox_jitterPx", "99999"}};
    for (const auto &[name, text] : typed) {
        auto *box = child<QSpinBox>(window, name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY2(box->value() >= box->minimum() && box->value() <= box->maximum(), name);
        QVERIFY2(!box->text().contains('-') && !box->text().contains("abc") &&
                     !box->text().contains('x'),
                 qPrintable(box->text()));
    }
    QVERIFY(window.runOptions().rounds >= 1);
    QVERIFY(window.runOptions().jitterPx <= 1000);
}

void TestWidget::optionsAreKeptBetweenSessionsButThePointsAreNot()
{
    RunOptions chosen;
    RecordingMouse mouse;
    {
        Widget window(mouse);
        addPoint(window, "10", "20", "30", "kept in files only");
        child<QToolButton>(window, "toolButton_options")->setChecked(true);
        child<QComboBox>(window, "comboBox_end")->setCurrentIndex(2);
        child<QSpinBox>(window, "spinBox_duration")->setValue(90);
        child<QComboBox>(window, "comboBox_button")->setCurrentIndex(1);
        child<QSpinBox>(window, "spinBox_hold")->setValue(15);
        child<QSpinBox>(window, "spinBox_jitterPx")->setValue(3);
        child<QLineEdit>(window, "lineEdit_seed")->setText("77");
        chosen = window.runOptions();
    }
    QCOMPARE(chosen.duration, std::chrono::milliseconds(90000));
    {
        Widget window(mouse);
        QVERIFY(window.runOptions() == chosen);
        QVERIFY(child<QToolButton>(window, "toolButton_options")->isChecked());
        QCOMPARE(table(window)->rowCount(), 0);
    }
    const QSettings settings;
    for (const QString &key : settings.allKeys()) {
        QVERIFY2(key.startsWith("run/") || key.startsWith("window/"), qPrintable(key));
        QVERIFY2(!settings.value(key).toString().contains("kept in files only"), qPrintable(key));
    }
}

void TestWidget::windowOptionsReachARunAndRoundsEndIt()
{
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    addPoint(window, "500", "400", "400", "");
    child<QComboBox>(window, "comboBox_end")->setCurrentIndex(1);
    child<QSpinBox>(window, "spinBox_rounds")->setValue(3);
    child<QComboBox>(window, "comboBox_button")->setCurrentIndex(1);
    auto *remaining = child<QLabel>(window, "label_remaining");
    QCOMPARE(remaining->text(), QString());

    QTest::mouseClick(child<QPushButton>(window, "pushButton_6"), Qt::LeftButton);
    // One pass of the one point is one round: after the first click two are left, then one.
    QTRY_COMPARE(remaining->text(), QStringLiteral("剩余 2 轮"));
    QTRY_COMPARE(remaining->text(), QStringLiteral("剩余 1 轮"));
    QTRY_COMPARE(mouse.clickCount(), 3);
    QTRY_COMPARE(remaining->text(), QString()); // the run has ended
    QTest::qWait(600);                          // more than a delay
    QCOMPARE(mouse.clickCount(), 3);
    for (const RecordingMouse::Click &click : mouse.clicks()) {
        QCOMPARE(click.button, MouseButton::Right);
        QCOMPARE(QPoint(click.x, click.y), QPoint(500, 400));
    }

    // A run without an end says so, and Stop clears it.
    child<QComboBox>(window, "comboBox_end")->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>(window, "pushButton_6"), Qt::LeftButton);
    QCOMPARE(remaining->text(), QStringLiteral("直到停止"));
    QTest::mouseClick(child<QPushButton>(window, "pushButton_7"), Qt::LeftButton);
    QTRY_COMPARE(remaining->text(), QString());
}

void TestWidget::remainingText_data()
{
    using namespace std::chrono_literals;
    QTest::addColumn<std::optional<RunRemaining>>("remaining");
    QTest::addColumn<QString>("text");
    const auto left = [](std::optional<int> rounds, std::optional<std::chrono::milliseconds> time) {
        return std::optional<RunRemaining>(RunRemaining{rounds, time});
    };
    QTest::newRow("no run") << std::optional<RunRemaining>() << "";
    QTest::newRow("no end") << left({}, {}) << "直到停止";
    QTest::newRow("rounds") << left(3, {}) << "剩余 3 轮";
    QTest::newRow("seconds, rounded up") << left({}, 4001ms) << "剩余 0:05";
    QTest::newRow("minutes") << left({}, 65000ms) << "剩余 1:05";
    QTest::newRow("hours") << left({}, 3723000ms) << "剩余 1:02:03";
    QTest::newRow("time up") << left({}, 0ms) << "剩余 0:00";
    QTest::newRow("both") << left(2, 30000ms) << "剩余 2 轮，0:30";
}

void TestWidget::remainingText()
{
    QFETCH(std::optional<RunRemaining>, remaining);
    QFETCH(QString, text);
    QCOMPARE(::remainingText(remaining), text);
}

QTEST_MAIN(TestWidget)
#include "tst_widget.moc"

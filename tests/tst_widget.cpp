// SPDX-License-Identifier: MIT
#include "clickpointtostring.h"
#include "platform/fake/recordingmouse.h"
#include "pointfile/pointfile.h"
#include "testpoints.h"
#include "window/keys/refusaltext.h"
#include "window/runs/remainingtext.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// Marks every text looked up in the "Widget" context, to show which texts go through it.
class MarkingTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no text for the lookup, so a text from
    // another context keeps its source form. "添加" looked up in "Widget" comes back as "tr:添加".
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, "Widget") == 0
                   ? QStringLiteral("tr:") + QString::fromUtf8(sourceText)
                   : QString();
    }
    // With no translation file loaded the base class would report itself empty; the override has
    // Qt take the marker for a translator with content.
    bool isEmpty() const override { return false; }
};

// Types like a keyboard would, also characters that have no key of their own.
void typeText(QWidget *widget, const QString &text)
{
    // The character travels as the event's text, which is what an editor inserts, while the key
    // code stays unknown. One press and release goes out for each UTF-16 unit, and an empty text
    // sends nothing.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character, Qt::NoModifier);
}

// Replaces a field's text through key events instead of setText(), which would bypass a validator;
// invalidOptionTextsAreRefused() depends on that.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    // Typing would replace the selection by itself, but an empty text types nothing. Without this
    // key the "empty note" case would keep the default note.
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, text);
}

// The point is in the coordinates of the table's viewport, so a click on it has to be sent to
// viewport() and not to the table. The cell must already have an item.
QPoint cellCentre(const QTableWidget *table, int row, int column)
{
    return table->visualItemRect(table->item(row, column)).center();
}

// A shown window over a recording mouse, and its form's widgets by object name.
struct Rig
{
    // Declared before the window, so that it exists when the window is built on it and is
    // destroyed after it. Tests also read its clicks once the window is gone.
    RecordingMouse mouse;
    // Held by pointer so that closeWindow() can destroy it in the middle of a test, while the rest
    // of the rig lives on.
    std::unique_ptr<Widget> window = std::make_unique<Widget>(mouse);

    Rig()
    {
        // Away from the points: a run keeps its clicks off the program's own windows.
        window->move(2000, 2000);
        window->show();
    }

    // Tears the window down as the program's end does; the mouse stays to be looked at.
    void closeWindow() { window.reset(); }

    // Searches the whole tree under the window for an object with both this type and this name. A
    // miss ends the program through qFatal(), so callers use the result without a null check.
    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    QTableWidget *table() const { return child<QTableWidget>("tableWidget_Note"); }
    QLineEdit *field(const char *name) const { return child<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    void press(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Adds a point the way a user does: it fills the four entry fields and presses Add. The texts
    // stay in the fields afterwards, so pressing Add once more appends the same point again.
    void addPoint(const QString &x, const QString &y, const QString &ms, const QString &note) const
    {
        typeInto(field("lineEdit_addX"), x);
        typeInto(field("lineEdit_addY"), y);
        typeInto(field("lineEdit_addMs"), ms);
        typeInto(field("lineEdit_addBacks"), note);
        press("pushButton_4");
    }

    // Gives the cells as they are shown, which can differ from points(): an x typed as "abc" is
    // still "abc" here but 0 there. The row must exist, with an item in each of the four columns.
    QStringList rowTexts(int row) const
    {
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts.append(table()->item(row, column)->text());
        return texts;
    }

    // What a point file holds, which is what the window's list holds.
    QVector<ClickPoint> points() const
    {
        // The round trip through a file in a directory of its own reads the window's list without
        // touching the exit file in the working directory. The directory is removed on return.
        QTemporaryDir dir;
        const QString path = dir.filePath("points.txt");
        if (!window->exportPoints(path))
            return {};
        QString error;
        return PointFile::read(path, testScreen, &error).value();
    }
};

// Answers the next modal dialog with `answer` after handing it to `inspect`.
void whenDialogOpens(std::function<void(QDialog *)> inspect, QDialog::DialogCode answer)
{
    // To be called before the action that opens the dialog: a modal dialog holds that action in
    // its own event loop, and this queued call runs inside it. The captures are copies because
    // whenDialogOpens() has returned by then.
    QTimer::singleShot(0, [=] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        inspect(dialog);
        // Closing the dialog ends its event loop, and with it the call in the test that opened it.
        dialog->done(answer);
    });
}

} // namespace

// Qt Test keeps data columns as QVariants, so types without a built-in metatype have to be
// declared before addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(std::optional<RunRemaining>)
Q_DECLARE_METATYPE(std::vector<UnavailableHotkey>)

class TestWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for each data
    // row, so rows do not share a working directory or saved options.
    void init();
    void cleanup();
    void formIsBuiltAsDesigned();
    void formTextsGoThroughTranslation();
    void columnTitlesStandAsTheToolkitWouldMakeThem_data();
    void columnTitlesStandAsTheToolkitWouldMakeThem();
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
    void tooltipsPromiseOnlyTheHotkeysThatWork_data();
    void tooltipsPromiseOnlyTheHotkeysThatWork();
    void tooltipsNameTheKeysTheDesktopBinds();
    void importAppendsConvertedNumbers();
    void dialogsAskWithTheirCaptionsAndFilter();
    void failuresAreShownNamingTheFile();
    void closingSavesTheListToTheExitFile();
    void failedExitSaveIsReported();
    void editOpenAtTeardownIsSavedToTheExitFile_data();
    void editOpenAtTeardownIsSavedToTheExitFile();
    void newControlsFollowTheReadOutInTheFocusChain();
    void controlsGiveTheRunOptions();
    void invalidOptionTextsAreRefused();
    void optionsAreKeptBetweenSessionsButThePointsAreNot();
    void windowOptionsReachARunAndRoundsEndIt();
    void pointerRunRefusesADelayThatReadsAsZero();
    void runWithoutAnEndWakesNothing();
    void remainingText_data();
    void remainingText();

private:
    std::unique_ptr<QTemporaryDir> workDir; // each test's working directory, for the exit file
    QTemporaryDir settingsDir;              // the options, apart from the user's own
    QString previousDir;
};

void TestWidget::init()
{
    // The path applies to QSettings objects created later, so it has to be set before a test
    // builds its first window.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    // The settings directory is shared by the whole run. Clearing it keeps the options saved by
    // one test's window from becoming the starting state of the next.
    QSettings().clear();
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    // The exit file is named by a relative path, so the current directory decides where a window
    // saves it. This has to be in place before a window can be closed.
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void TestWidget::cleanup()
{
    // Leaves the temporary directory before it is removed, since some systems refuse to delete a
    // current directory.
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestWidget::formIsBuiltAsDesigned()
{
    Rig rig;
    const Widget &window = *rig.window;
    QCOMPARE(window.objectName(), QStringLiteral("Widget"));
    // 338 x 662 as designed, unless the layout needs more for the fonts at hand.
    QCOMPARE(window.size(), QSize(338, 662).expandedTo(window.minimumSizeHint()));
    // The comparison above would also accept a window grown to a larger minimum height. This one
    // holds the height at 662, so only the width may give way to the fonts.
    QCOMPARE(window.height(), 662);
    QCOMPARE(window.windowTitle(), QStringLiteral("鼠标连点器"));
    QCOMPARE(window.windowModality(), Qt::NonModal);

    auto *outer = rig.child<QGridLayout>("gridLayout_2");
    QCOMPARE(window.layout(), outer);
    auto *buttons = rig.child<QGridLayout>("gridLayout");
    // Finds a widget or a nested layout in the grid and returns its row, column, row span and
    // column span: {0, 0, 1, 2} is the first row across two columns. An object that is not in the
    // grid gives an empty list, which matches no expected cell.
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
    QCOMPARE(cell(outer, rig.table()), (QList<int>{0, 0, 1, 2}));
    QCOMPARE(cell(outer, rig.child<QHBoxLayout>("horizontalLayout_2")), (QList<int>{1, 0, 1, 2}));
    QCOMPARE(cell(outer, buttons), (QList<int>{2, 0, 1, 2}));
    QCOMPARE(cell(outer, rig.child<QHBoxLayout>("horizontalLayout")), (QList<int>{3, 0, 1, 2}));

    // The button grid is four columns wide: four single cells fill row 0, and two buttons spanning
    // two columns each fill row 1.
    const QList<std::tuple<const char *, QString, QList<int>>> buttonCells = {
        {"pushButton_6", "启动", {1, 0, 1, 2}}, {"pushButton_import", "导入", {0, 3, 1, 1}},
        {"pushButton_5", "清空", {0, 1, 1, 1}}, {"pushButton_4", "添加", {0, 0, 1, 1}},
        {"pushButton_7", "停止", {1, 2, 1, 2}}, {"pushButton_save", "导出", {0, 2, 1, 1}}};
    for (const auto &[name, text, position] : buttonCells) {
        QCOMPARE(rig.button(name)->text(), text);
        QCOMPARE(cell(buttons, rig.button(name)), position);
    }

    // The order of the entries is part of the check, since each one is compared with the next item
    // of its layout. Entries of one layout must stay together, because the index starts again at 0
    // when the layout name changes.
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
        auto *layout = rig.child<QHBoxLayout>(layoutName);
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
    QWidget *focus = rig.table();
    for (const QString &name : focusOrder) {
        QCOMPARE(focus->objectName(), name);
        // The focus chain also passes through inner parts, such as the table's own children.
        // Stepping on until a direct child of the window takes Tab focus leaves the designed
        // controls. The step after the last name is not compared, so later controls do not disturb
        // this check.
        do
            focus = focus->nextInFocusChain();
        while (!(focus->focusPolicy() & Qt::TabFocus) || focus->parentWidget() != &window);
    }

    QCOMPARE(rig.table()->rowCount(), 0);
    QCOMPARE(rig.table()->columnCount(), 4);
    QStringList headers;
    for (int column = 0; column < 4; ++column) {
        headers.append(rig.table()->horizontalHeaderItem(column)->text());
        QCOMPARE(rig.table()->horizontalHeader()->sectionResizeMode(column), QHeaderView::Stretch);
    }
    QCOMPARE(headers, (QStringList{"x坐标", "y坐标", "延时", "备注"}));
}

void TestWidget::formTextsGoThroughTranslation()
{
    // Has to be installed before the rig is built, because the window fetches its texts while it
    // is constructed.
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    Rig rig;
    // The texts compared below were set during construction, so they keep their marks after the
    // translator has gone.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(rig.button("pushButton_4")->text(), QStringLiteral("tr:添加"));
    QCOMPARE(rig.field("lineEdit_addBacks")->text(), QStringLiteral("tr:无"));
    QCOMPARE(rig.child<QLabel>("label")->text(), QStringLiteral("tr:当前位置"));
    // The texts the window sets itself go through the same context.
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("tr:鼠标连点器"));
    QCOMPARE(rig.table()->horizontalHeaderItem(0)->text(), QStringLiteral("tr:x坐标"));
}

// The column titles are measured in the plain font, which spares loading the bold one before the
// window shows; the header must stand as the toolkit's own would, which measures them bold.
void TestWidget::columnTitlesStandAsTheToolkitWouldMakeThem_data()
{
    QTest::addColumn<QStringList>("titles");
    // An empty list stands for leaving the window's titles as they are; the test replaces them
    // only when the row brings its own.
    QTest::newRow("the window's own") << QStringList();
    QTest::newRow("Latin") << QStringList{"x", "y", "Delay (ms)", "Note"};
}

void TestWidget::columnTitlesStandAsTheToolkitWouldMakeThem()
{
    QFETCH(QStringList, titles);
    Rig rig;
    QTableWidget *table = rig.table();
    if (!titles.isEmpty())
        table->setHorizontalHeaderLabels(titles);
    // A plain table serves as the reference, so the expected values come from the toolkit and
    // fonts at hand and not from fixed numbers.
    QTableWidget toolkits(0, table->columnCount());
    // A header item belongs to one table, so the reference gets clones, which it then owns.
    for (int column = 0; column < table->columnCount(); ++column)
        toolkits.setHorizontalHeaderItem(column, table->horizontalHeaderItem(column)->clone());
    const QHeaderView *header = table->horizontalHeader();
    const QHeaderView *toolkitsHeader = toolkits.horizontalHeader();
    QCOMPARE(header->sizeHint().height(), toolkitsHeader->sizeHint().height());
    QCOMPARE(header->sectionsClickable(), toolkitsHeader->sectionsClickable());
    QCOMPARE(header->highlightSections(), toolkitsHeader->highlightSections());
    QCOMPARE(header->defaultAlignment(), toolkitsHeader->defaultAlignment());
}

// The first column holds what goes into the four fields, the second the point the list should hold
// afterwards. "abc" for x is expected as 0, while the cell goes on showing "abc".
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
    Rig rig;
    rig.addPoint(typed[0], typed[1], typed[2], typed[3]);
    QCOMPARE(rig.table()->rowCount(), 1);
    QCOMPARE(rig.rowTexts(0), typed); // as typed, not converted
    // The fields keep their texts: Add again appends a copy.
    rig.press("pushButton_4");
    QCOMPARE(rig.table()->rowCount(), 2);
    QCOMPARE(rig.rowTexts(1), typed);
    if (typed[3].contains(','))
        return; // a comma in a note does not survive a point file
    QCOMPARE(rig.points(), (QVector<ClickPoint>{expected, expected}));
}

void TestWidget::clearThenAddStartsAtRowZero()
{
    Rig rig;
    rig.addPoint("1", "2", "3", "a");
    rig.addPoint("4", "5", "6", "b");
    rig.press("pushButton_5");
    QCOMPARE(rig.table()->rowCount(), 0);
    QCOMPARE(rig.points(), QVector<ClickPoint>{});
    // Clear empties the list but not the entry fields: the last note typed, "b", is still there.
    QCOMPARE(rig.field("lineEdit_addBacks")->text(), QStringLiteral("b"));
    rig.addPoint("7", "8", "9", "c");
    // A point added after Clear has to land in row 0 of the table and at the start of the list
    // alike. A position left over from before would separate the two.
    QCOMPARE(rig.rowTexts(0), (QStringList{"7", "8", "9", "c"}));
    QCOMPARE(rig.points(), QVector<ClickPoint>{point(7, 8, 9, "c")});
}

void TestWidget::editCommittedByClickingAnotherCellChangesTheEditedPoint_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ClickPoint>("expected");
    QTest::newRow("x") << 0 << "900" << point(900, 2, 3, "a");
    QTest::newRow("y") << 1 << "-7" << point(1, -7, 3, "a");
    QTest::newRow("delay") << 2 << "250" << point(1, 2, 250, "a");
    // A word in a number column stays in the cell as typed, but the point gets 0 for it.
    QTest::newRow("delay as a word") << 2 << "soon" << point(1, 2, 0, "a");
    QTest::newRow("note") << 3 << "changed" << point(1, 2, 3, "changed");
}

// The committing click goes to row 1 and column (column + 1) % 4, so an edit of the note in column
// 3 is committed by clicking column 0. As both row and column differ, a change stored under the
// current cell would show up in the wrong point or the wrong field.
void TestWidget::editCommittedByClickingAnotherCellChangesTheEditedPoint()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(ClickPoint, expected);
    Rig rig;
    // The editor has to receive real focus below, which needs a window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    rig.addPoint("1", "2", "3", "a");
    rig.addPoint("4", "5", "6", "b");
    QTableWidget *points = rig.table();

    QWidget *cells = points->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(points, 0, column));
    QTest::mouseDClick(cells, Qt::LeftButton, {}, cellCentre(points, 0, column));
    // The double click opens an editor inside the table, and the test finds it as the focused line
    // edit. Waiting matters, because the focus may arrive later than the click.
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    editor->selectAll();
    typeText(editor, typed);
    // Commit by clicking a cell of the other row: the current cell moves before the commit.
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(points, 1, (column + 1) % 4));

    QCOMPARE(points->item(0, column)->text(), typed);
    QCOMPARE(rig.points(), (QVector<ClickPoint>{expected, point(4, 5, 6, "b")}));
}

// The table can report a changed item that is not the current one; the change belongs to the
// item's own point, never to the point of whichever cell is current.
void TestWidget::changeReportedForAnotherCellGoesToThatCell()
{
    Rig rig;
    rig.addPoint("1", "2", "3", "a");
    rig.addPoint("4", "5", "6", "b");
    // Makes the second row current, so that the change to row 0 is reported for a cell the user is
    // not on. Applied to the current row, the delay 250 would end up in the point (4, 5, 6).
    rig.table()->setCurrentCell(1, 0);
    rig.table()->item(0, 2)->setText("250");
    QCOMPARE(rig.points(), (QVector<ClickPoint>{point(1, 2, 250, "a"), point(4, 5, 6, "b")}));
}

void TestWidget::addingARowIsNotAnEdit()
{
    Rig rig;
    rig.addPoint("1", "2", "3", "a");
    // Filling a new row also makes the table report changed items. With cell (0, 0) current,
    // taking those reports for edits would overwrite the first point, both when adding by hand and
    // when importing.
    rig.table()->setCurrentCell(0, 0);
    rig.addPoint("4", "5", "6", "b");
    QTemporaryDir dir;
    const QString file = dir.filePath("more.txt");
    QString error;
    QVERIFY(PointFile::write(file, {point(7, 8, 9, "c")}, &error));
    QVERIFY(rig.window->importPoints(file));
    QCOMPARE(rig.points(),
             (QVector<ClickPoint>{point(1, 2, 3, "a"), point(4, 5, 6, "b"), point(7, 8, 9, "c")}));
}

void TestWidget::readOutFollowsThePointer()
{
    Rig rig;
    QLineEdit *x = rig.field("lineEdit_x");
    QLineEdit *y = rig.field("lineEdit_y");
    // The test moves the system's pointer and reports nothing to the window. Without
    // followPointerMotion() the read-out has to find the new position by itself.
    QCursor::setPos(1234, 56);
    QTRY_COMPARE(x->text(), QStringLiteral("1234"));
    QTRY_COMPARE(y->text(), QStringLiteral("56"));

    // Typed text is replaced at the next tick.
    x->setText("typed");
    // The pointer has not moved since 1234 was shown. A read-out that skipped unchanged positions
    // would leave "typed" in the field.
    QTRY_COMPARE(x->text(), QStringLiteral("1234"));
}

void TestWidget::readOutDrivenByMotionRestsWithThePointer()
{
    Rig rig;
    Widget &window = *rig.window;
    // From here on the window relies on pointerMoved() to learn of motion, which lets its read-out
    // rest in between.
    window.followPointerMotion();
    QLineEdit *x = rig.field("lineEdit_x");
    QCursor::setPos(10, 20);
    window.pointerMoved();
    QTRY_COMPARE(x->text(), QStringLiteral("10"));

    // Once the pointer rests the read-out stops looking: a move that is not reported stays
    // unseen for many of its 20 ms ticks.
    QTest::qWait(100);
    QCursor::setPos(30, 40);
    QTest::qWait(200);
    QCOMPARE(x->text(), QStringLiteral("10"));
    // The call carries no position, so the window reads the pointer where it is now and finds the
    // move it had missed.
    window.pointerMoved();
    QTRY_COMPARE(x->text(), QStringLiteral("30"));

    // Nothing while minimised; the position shows again when the window comes back.
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    QCursor::setPos(50, 60);
    window.pointerMoved();
    QTest::qWait(100);
    // The move to (50, 60) was reported while the window was minimised, so the field still holds
    // the earlier 30.
    QCOMPARE(x->text(), QStringLiteral("30"));
    window.showNormal();
    // No further move is reported here: coming back from the minimised state alone has to refresh
    // the read-out.
    QTRY_COMPARE(x->text(), QStringLiteral("50"));
}

void TestWidget::startClicksAndStopEnds()
{
    Rig rig;
    // With a delay of 60000 ms the first click is the only one that can fall within the test, so
    // an exact count of 1 can be expected before and after the stop.
    rig.addPoint("500", "500", "60000", "");
    rig.press("pushButton_6");
    QTRY_COMPARE(rig.mouse.clickCount(), 1);
    QCOMPARE(rig.mouse.clicks().at(0).x, 500);
    QCOMPARE(rig.mouse.clicks().at(0).y, 500);
    rig.press("pushButton_7");
    rig.closeWindow(); // while its run would still be sleeping for a minute
    // The mouse outlives the window, so a click made during the teardown would still be counted
    // here.
    QCOMPARE(rig.mouse.clickCount(), 1);
}

void TestWidget::hotkeysCaptureThePointerAndStopRuns()
{
    Rig rig;
    // A captured point takes x and y from the pointer, but its delay and note from the entry
    // fields, so these are filled first. The short delay also makes the later run click often.
    typeInto(rig.field("lineEdit_addMs"), "20");
    typeInto(rig.field("lineEdit_addBacks"), "n");
    QCursor::setPos(321, 123);
    // The hotkey is handed to the window directly, so the test does not depend on which keys the
    // system would grant.
    rig.window->hotkeyPressed(Hotkey::CapturePointer);
    QCOMPARE(rig.field("lineEdit_addX")->text(), QStringLiteral("321"));
    QCOMPARE(rig.field("lineEdit_addY")->text(), QStringLiteral("123"));
    QCOMPARE(rig.rowTexts(0), (QStringList{"321", "123", "20", "n"}));
    QCOMPARE(rig.points(), QVector<ClickPoint>{point(321, 123, 20, "n")});

    rig.press("pushButton_6");
    // A second click shows that the run goes round its single point repeatedly, so the silence
    // after the stop means something.
    QTRY_VERIFY(rig.mouse.clickCount() >= 2);
    rig.window->hotkeyPressed(Hotkey::StopRuns);
    // Read straight after the stop has returned: from that moment not one more click is allowed.
    const int atStop = rig.mouse.clickCount();
    QTest::qWait(200); // ten of the run's delays
    QCOMPARE(rig.mouse.clickCount(), atStop);
}

// The tooltips name the hotkeys that work, and the reasons of those that do not.
void TestWidget::tooltipsPromiseOnlyTheHotkeysThatWork_data()
{
    using Unavailable = std::vector<UnavailableHotkey>;
    // Each row lists the hotkeys that were refused, then whether F7 and F8 may still be promised.
    // A hotkey missing from the list counts as working.
    QTest::addColumn<Unavailable>("unavailable");
    QTest::addColumn<bool>("f7Works");
    QTest::addColumn<bool>("f8Works");
    QTest::newRow("both") << Unavailable() << true << true;
    QTest::newRow("F8 taken") << Unavailable{{Hotkey::StopRuns,
                                              HotkeyRefusal::TakenByAnotherProgram}}
                              << true << false;
    QTest::newRow("no thread for either")
        << Unavailable{{Hotkey::CapturePointer, HotkeyRefusal::SystemRefused,
                        "cannot start a thread: Not enough memory, code 8"},
                       {Hotkey::StopRuns, HotkeyRefusal::SystemRefused,
                        "cannot start a thread: Not enough memory, code 8"}}
        << false << false;
}

void TestWidget::tooltipsPromiseOnlyTheHotkeysThatWork()
{
    QFETCH(std::vector<UnavailableHotkey>, unavailable);
    QFETCH(bool, f7Works);
    QFETCH(bool, f8Works);
    Rig rig;
    rig.window->showHotkeys(hotkeyAvailability(unavailable));
    const QString addTip = rig.button("pushButton_4")->toolTip();
    const QString startTip = rig.button("pushButton_6")->toolTip();
    const QString stopTip = rig.button("pushButton_7")->toolTip();
    // F7 belongs to the Add button's tooltip. F8 is promised in two places, at Start as the way to
    // end the run and at Stop itself.
    QCOMPARE(addTip.contains("按 F7"), f7Works);
    QCOMPARE(startTip.contains("按 F8"), f8Works);
    QCOMPARE(stopTip.contains("F8，在任何窗口中可用"), f8Works);
    // Each refusal has to appear in all three tooltips, also on a button the key does not belong
    // to: with F8 taken, the Add button's tooltip gives that reason too. The expected form is the
    // key's name, a colon and the refusal text.
    for (const UnavailableHotkey &reason : unavailable) {
        for (const QString &tip : {addTip, startTip, stopTip})
            QVERIFY2(
                tip.contains(QLatin1String(hotkeyName(reason.key)) + ": " + refusalText(reason)),
                qPrintable(tip));
    }
}

// The user may have set other keys in the desktop's settings; a later word replaces the first.
void TestWidget::tooltipsNameTheKeysTheDesktopBinds()
{
    Rig rig;
    rig.window->showHotkeys(
        hotkeyAvailability({{Hotkey::CapturePointer, HotkeyRefusal::WaitingForDesktop},
                            {Hotkey::StopRuns, HotkeyRefusal::WaitingForDesktop}}));
    // While the desktop has not answered, Stop must not yet promise a key that works in any
    // window.
    QVERIFY(!rig.button("pushButton_7")->toolTip().contains("在任何窗口中可用"));
    // The second list names the keys the desktop has bound. Stopping gets Ctrl+Alt+S, capturing is
    // in neither list and keeps F7, and recording is refused.
    rig.window->showHotkeys(hotkeyAvailability({{Hotkey::Record, HotkeyRefusal::NotBoundByDesktop}},
                                               {{Hotkey::StopRuns, "Ctrl+Alt+S"}}));
    const QString addTip = rig.button("pushButton_4")->toolTip();
    const QString startTip = rig.button("pushButton_6")->toolTip();
    const QString stopTip = rig.button("pushButton_7")->toolTip();
    QVERIFY2(addTip.contains("按 F7"), qPrintable(addTip));
    QVERIFY2(startTip.contains("按 Ctrl+Alt+S 停止"), qPrintable(startTip));
    QVERIFY2(stopTip.contains("Ctrl+Alt+S，在任何窗口中可用"), qPrintable(stopTip));
    // The new word has to replace the first one completely: neither the default key nor the
    // waiting notice may remain beside the bound key.
    QVERIFY(!stopTip.contains("F8"));
    QVERIFY(!stopTip.contains("waiting"));
    QVERIFY(!rig.button("pushButton_record")->toolTip().contains("F6 开始"));
}

void TestWidget::importAppendsConvertedNumbers()
{
    Rig rig;
    const QString file = QStringLiteral(TESTDATA_DIR "/spaces.txt");
    QVERIFY(rig.window->importPoints(file));
    // Importing the same file again appends its point a second time; it neither replaces the list
    // nor drops duplicates.
    QVERIFY(rig.window->importPoints(file));
    QCOMPARE(rig.table()->rowCount(), 2);
    // Unlike points added through the fields, imported ones show their converted numbers in the
    // cells.
    QCOMPARE(rig.rowTexts(0), (QStringList{"12", "5", "0", "a"}));
    QCOMPARE(rig.rowTexts(1), (QStringList{"12", "5", "0", "a"}));
    QCOMPARE(rig.points(), (QVector<ClickPoint>{point(12, 5, 0, "a"), point(12, 5, 0, "a")}));
    // A file without points is a successful import that leaves the rows as they were.
    QVERIFY(rig.window->importPoints(QStringLiteral(TESTDATA_DIR "/empty.txt")));
    QCOMPARE(rig.table()->rowCount(), 2);
}

void TestWidget::dialogsAskWithTheirCaptionsAndFilter()
{
    Rig rig;
    // Builds the check to run on the opened dialog. The inner lambda copies the caption and the
    // filters, since the arguments are gone by the time the dialog appears.
    const auto expectDialog = [](const QString &caption, const QStringList &filters) {
        return [=](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            QCOMPARE(files->windowTitle(), caption);
            QCOMPARE(files->directory().absolutePath(), QDir::current().absolutePath());
            QCOMPARE(files->nameFilters(), filters);
            QCOMPARE(files->selectedNameFilter(), QStringLiteral("*.txt"));
        };
    };
    // Cancelled dialogs do nothing and say nothing: no further dialog opens.
    whenDialogOpens(expectDialog("另存为", {"*.txt"}), QDialog::Rejected);
    rig.press("pushButton_save");
    whenDialogOpens(expectDialog("打开", {"*.txt", "所有文件 (*)"}), QDialog::Rejected);
    rig.press("pushButton_import");
    // Each press above returned after its dialog was rejected. A message about the cancelled
    // choice would be a modal widget still open here.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(rig.table()->rowCount(), 0);
}

void TestWidget::failuresAreShownNamingTheFile()
{
    Rig rig;
    // Its parent directories do not exist, so the same path makes both the writing and the reading
    // fail.
    const QString missing = QDir::current().filePath("no/such/dir/list.txt");
    QString shown;
    // Keeps the text because the message box is gone once the failing call has returned. It writes
    // to `shown` by reference, so `shown` has to outlive the queued call.
    const auto keepText = [&](QDialog *dialog) {
        shown = qobject_cast<QMessageBox *>(dialog)->text();
    };
    whenDialogOpens(keepText, QDialog::Accepted);
    QVERIFY(!rig.window->exportPoints(missing));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(missing)), qPrintable(shown));

    // Without this the first message, which names the same path, could satisfy the check meant for
    // the import.
    shown.clear();
    whenDialogOpens(keepText, QDialog::Accepted);
    QVERIFY(!rig.window->importPoints(missing));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(missing)), qPrintable(shown));
    QVERIFY(shown.contains(QLatin1String("No such file")));
    QCOMPARE(rig.table()->rowCount(), 0);
}

void TestWidget::closingSavesTheListToTheExitFile()
{
    Rig rig;
    rig.addPoint("500", "500", "5000", "无");
    rig.addPoint("12", "-3", "0", "");
    rig.closeWindow();
    QFile exitFile("tempPoint.txt");
    QVERIFY(exitFile.open(QIODevice::ReadOnly));
    // One line for each point, with x, y, delay and note parted by commas; an empty note leaves
    // the comma at the end, as in "12,-3,0,". The file is read as raw bytes, so the comparison
    // also covers the local encoding of "无" and the plain line feeds.
    QCOMPARE(exitFile.readAll(), QString("500,500,5000,无\n12,-3,0,\n").toLocal8Bit());
}

void TestWidget::failedExitSaveIsReported()
{
    QVERIFY(QDir().mkdir("tempPoint.txt")); // a directory cannot be replaced by the list
    // Has to come before the teardown that gives the warning. Qt Test also fails the test if the
    // announced message does not arrive, so this line is the actual check.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Could not save the point list to ./tempPoint.txt: "));
    // No point was added, so the save is attempted for an empty list too.
    Rig().closeWindow();
    QVERIFY(QDir().rmdir("tempPoint.txt"));
}

void TestWidget::editOpenAtTeardownIsSavedToTheExitFile_data()
{
    QTest::addColumn<bool>("closedFirst");
    QTest::newRow("window still shown (a signal ends the program)") << false;
    QTest::newRow("window closed") << true;
}

void TestWidget::editOpenAtTeardownIsSavedToTheExitFile()
{
    QFETCH(bool, closedFirst);
    Rig rig;
    rig.addPoint("1", "2", "3", "a");
    rig.addPoint("4", "5", "6", "b");
    QTableWidget *points = rig.table();
    points->setFocus();
    // The note of the first point, the column where a lost edit would show as "a" in the file.
    points->setCurrentCell(0, 3);
    QTest::keyClick(points, Qt::Key_F2);
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    editor->selectAll();
    // Neither Return nor a click elsewhere follows, so the text exists only in the open editor.
    // Tearing the window down has to bring it into the list before the list is saved.
    typeText(editor, "typed");
    if (closedFirst)
        rig.window->close();
    rig.closeWindow();
    QFile exitFile("tempPoint.txt");
    QVERIFY(exitFile.open(QIODevice::ReadOnly));
    QCOMPARE(exitFile.readAll(), QByteArray("1,2,3,typed\n4,5,6,b\n"));
}

void TestWidget::newControlsFollowTheReadOutInTheFocusChain()
{
    Rig rig;
    QStringList after;
    QWidget *focus = rig.child<QLineEdit>("lineEdit_y")->nextInFocusChain();
    for (; focus != rig.table(); focus = focus->nextInFocusChain()) {
        // The chain is a ring and includes hidden widgets, so it reaches the table again and the
        // folded options are seen on the way. Names beginning with "qt_" belong to the toolkit's
        // inner parts, such as the line edit within a spin box.
        if ((focus->focusPolicy() & Qt::TabFocus) && !focus->objectName().startsWith("qt_"))
            after.append(focus->objectName());
    }
    QCOMPARE(after,
             (QStringList{"toolButton_pick", "toolButton_pickMany", "toolButton_options",
                          "comboBox_end", "spinBox_rounds", "spinBox_duration", "comboBox_button",
                          "checkBox_double", "spinBox_hold", "spinBox_jitterMs", "spinBox_jitterPx",
                          "lineEdit_seed", "comboBox_place", "checkBox_stopOnMove",
                          "pushButton_record", "pushButton_keys"}));
    // Folded away at first; the button unfolds them.
    auto *options = rig.child<QWidget>("widget_options");
    QVERIFY(!options->isVisible());
    QTest::mouseClick(rig.child<QToolButton>("toolButton_options"), Qt::LeftButton);
    QVERIFY(options->isVisible());
}

void TestWidget::controlsGiveTheRunOptions()
{
    Rig rig;
    // Untouched controls have to give the same options as a default RunOptions. This holds because
    // init() has cleared what earlier windows saved.
    QVERIFY(rig.window->runOptions() == RunOptions());

    // The entries of this box choose how a run ends: 0 runs until stopped, 1 counts rounds and 2
    // runs for a time.
    rig.child<QComboBox>("comboBox_end")->setCurrentIndex(1);
    rig.child<QSpinBox>("spinBox_rounds")->setValue(7);
    rig.child<QSpinBox>("spinBox_duration")->setValue(30); // not chosen
    rig.child<QComboBox>("comboBox_button")->setCurrentIndex(2);
    rig.child<QCheckBox>("checkBox_double")->setChecked(true);
    rig.child<QSpinBox>("spinBox_hold")->setValue(50);
    rig.child<QSpinBox>("spinBox_jitterMs")->setValue(20);
    rig.child<QSpinBox>("spinBox_jitterPx")->setValue(4);
    // This is 2^64 - 1, the largest seed an unsigned 64-bit number holds; a conversion through a
    // signed type would lose it.
    rig.child<QLineEdit>("lineEdit_seed")->setText("18446744073709551615");
    RunOptions expected;
    expected.rounds = 7;
    expected.button = MouseButton::Middle;
    expected.doubleClick = true;
    expected.hold = std::chrono::milliseconds(50);
    expected.jitterMs = 20;
    expected.jitterPx = 4;
    expected.seed = 18446744073709551615ULL;
    QVERIFY(rig.window->runOptions() == expected);

    rig.child<QComboBox>("comboBox_end")->setCurrentIndex(2);
    QVERIFY(!rig.child<QSpinBox>("spinBox_rounds")->isEnabled());
    QVERIFY(rig.child<QSpinBox>("spinBox_duration")->isEnabled());
    // The rounds box still holds 7, but its value no longer counts once the run ends by time. In
    // the same way the 30 in the duration box was left out before.
    expected.rounds = 0;
    expected.duration = std::chrono::seconds(30);
    QVERIFY(rig.window->runOptions() == expected);

    // At the pointer the delay field's value goes with the run, for an empty list.
    rig.child<QComboBox>("comboBox_place")->setCurrentIndex(1);
    rig.field("lineEdit_addMs")->setText("250");
    expected.place = RunOptions::Place::Pointer;
    expected.pointerDelay = std::chrono::milliseconds(250);
    QVERIFY(rig.window->runOptions() == expected);
}

void TestWidget::invalidOptionTextsAreRefused()
{
    Rig rig;
    // The option controls are folded away at first, and a hidden box could not take the keyboard
    // focus for the typing below.
    QTest::mouseClick(rig.child<QToolButton>("toolButton_options"), Qt::LeftButton);
    // Ends the run by rounds, so that the last checks read the rounds from the box they have just
    // typed into.
    rig.child<QComboBox>("comboBox_end")->setCurrentIndex(1);

    auto *seed = rig.child<QLineEdit>("lineEdit_seed");
    // The letters, the minus sign and the space are refused one by one while the digits pass,
    // which leaves "1234".
    typeInto(seed, "12ab-3 4");
    QCOMPARE(seed->text(), QStringLiteral("1234"));
    typeInto(seed, "99999999999999999999999"); // more than 64 bits hold
    // Nineteen nines still fit, as the largest 64-bit value has twenty digits and begins with 18.
    // A twentieth nine would exceed it, so that key and the ones after it are refused.
    QCOMPARE(seed->text().size(), 19);

    const QList<std::tuple<const char *, QString>> typed = {{"spinBox_rounds", "-3"},
                                                            {"spinBox_rounds", "x"},
                                                            {"spinBox_hold", "-1"},
                                                            {"spinBox_jitterMs", "abc"},
                                                            {"spinBox_jitterPx", "99999"}};
    for (const auto &[name, text] : typed) {
        auto *box = rig.child<QSpinBox>(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        // Return makes the spin box settle what was typed into a value, so the checks see the
        // final state and not a half-typed one.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY2(box->value() >= box->minimum() && box->value() <= box->maximum(), name);
        QVERIFY2(!box->text().contains('-') && !box->text().contains("abc") &&
                     !box->text().contains('x'),
                 qPrintable(box->text()));
    }
    QVERIFY(rig.window->runOptions().rounds >= 1);
    QVERIFY(rig.window->runOptions().jitterPx <= 1000);
}

void TestWidget::optionsAreKeptBetweenSessionsButThePointsAreNot()
{
    // Each block below is one session: the window is built from the saved options and saves its
    // own when it is destroyed at the closing brace.
    RunOptions chosen;
    {
        Rig rig;
        rig.addPoint("10", "20", "30", "kept in files only");
        rig.child<QToolButton>("toolButton_options")->setChecked(true);
        rig.child<QComboBox>("comboBox_end")->setCurrentIndex(2);
        rig.child<QSpinBox>("spinBox_duration")->setValue(90);
        rig.child<QComboBox>("comboBox_button")->setCurrentIndex(1);
        rig.child<QSpinBox>("spinBox_hold")->setValue(15);
        rig.child<QSpinBox>("spinBox_jitterPx")->setValue(3);
        rig.child<QLineEdit>("lineEdit_seed")->setText("77");
        rig.child<QComboBox>("comboBox_place")->setCurrentIndex(1);
        chosen = rig.window->runOptions();
    }
    QCOMPARE(chosen.duration, std::chrono::milliseconds(90000));
    QCOMPARE(chosen.place, RunOptions::Place::Pointer);
    {
        Rig rig;
        // The place is the pointer, so runOptions() includes this field's delay, which was 30 in
        // the first session. A new window starts with 5000 there, and the comparison would fail
        // over a value that is not meant to be kept.
        rig.field("lineEdit_addMs")->setText("30"); // the delay field, which is not a run option
        QVERIFY(rig.window->runOptions() == chosen);
        QVERIFY(rig.child<QToolButton>("toolButton_options")->isChecked());
        QCOMPARE(rig.table()->rowCount(), 0);
    }
    // Looks into the store itself: even if no point came back into the table, none may have been
    // written. Keys outside the two known groups would reveal that as well.
    const QSettings settings;
    for (const QString &key : settings.allKeys()) {
        QVERIFY2(key.startsWith("run/") || key.startsWith("window/"), qPrintable(key));
        QVERIFY2(!settings.value(key).toString().contains("kept in files only"), qPrintable(key));
    }
}

void TestWidget::windowOptionsReachARunAndRoundsEndIt()
{
    Rig rig;
    // The delay of 400 ms leaves each count on screen long enough for the repeated comparisons
    // below to catch both.
    rig.addPoint("500", "400", "400", "");
    rig.child<QComboBox>("comboBox_end")->setCurrentIndex(1);
    rig.child<QSpinBox>("spinBox_rounds")->setValue(3);
    rig.child<QComboBox>("comboBox_button")->setCurrentIndex(1);
    auto *remaining = rig.child<QLabel>("label_remaining");
    QCOMPARE(remaining->text(), QString());

    QTest::mouseClick(rig.child<QPushButton>("pushButton_6"), Qt::LeftButton);
    // One pass of the one point is one round: after the first click two are left, then one.
    QTRY_COMPARE(remaining->text(), QStringLiteral("剩余 2 轮"));
    QTRY_COMPARE(remaining->text(), QStringLiteral("剩余 1 轮"));
    QTRY_COMPARE(rig.mouse.clickCount(), 3);
    // Once the run has ended nothing is left of it, in the window and in the tray's tooltip.
    QTRY_VERIFY(rig.child<QLabel>("label_runStatus")->text().startsWith(QStringLiteral("已停止")));
    QCOMPARE(remaining->text(), QString());
    const QString tray = rig.window->findChild<QSystemTrayIcon *>()->toolTip();
    QVERIFY2(tray.contains(QStringLiteral("已完成 3 轮")) && !tray.contains(QStringLiteral("剩余")),
             qPrintable(tray));
    QTest::qWait(600); // more than a delay
    QCOMPARE(rig.mouse.clickCount(), 3);
    for (const RecordingMouse::Click &click : rig.mouse.clicks()) {
        QCOMPARE(click.button, MouseButton::Right);
        QCOMPARE(QPoint(click.x, click.y), QPoint(500, 400));
    }

    // A run without an end says so, and Stop clears it.
    rig.child<QComboBox>("comboBox_end")->setCurrentIndex(0);
    QTest::mouseClick(rig.child<QPushButton>("pushButton_6"), Qt::LeftButton);
    // Compared without waiting, so the text has to be set by the time the click on Start returns.
    QCOMPARE(remaining->text(), QStringLiteral("直到停止"));
    QTest::mouseClick(rig.child<QPushButton>("pushButton_7"), Qt::LeftButton);
    QTRY_COMPARE(remaining->text(), QString());
}

// At the pointer over an empty list a run clicks with the delay field's delay: one that reads as
// 0 without being a number is refused, as a row's is.
void TestWidget::pointerRunRefusesADelayThatReadsAsZero()
{
    Rig rig;
    rig.child<QComboBox>("comboBox_place")->setCurrentIndex(1);
    // "1.5" is not a whole number and reads as 0, which as a delay would mean clicking without a
    // pause. The refusal has to quote the text so that the user can find it.
    rig.field("lineEdit_addMs")->setText(QStringLiteral("1.5"));
    rig.press("pushButton_6");
    QVERIFY2(rig.child<QLabel>("label_record")->text().contains(QStringLiteral("“1.5”")),
             qPrintable(rig.child<QLabel>("label_record")->text()));
    QTest::qWait(300); // a run's first click comes at once
    // Checks the full record of the mouse and not just its clicks, so a pointer move would count
    // as a started run too.
    QVERIFY(rig.mouse.operations().isEmpty());

    // Where the pointer is: presses without moves.
    rig.field("lineEdit_addMs")->setText(QStringLiteral("60000"));
    rig.press("pushButton_6");
    // Also shows that the refusal above did not block later starts. The delay of a minute leaves
    // time to stop the run before it clicks a second time.
    QTRY_VERIFY(!rig.mouse.operations().isEmpty());
    rig.press("pushButton_7");
}

// Counts the timeouts of the application's QTimers.
class TimerTicks : public QObject
{
public:
    // A filter on the application object sees the events of all objects in its thread, so timers
    // within the window are counted without knowing them by name.
    TimerTicks() { qApp->installEventFilter(this); }
    ~TimerTicks() override { qApp->removeEventFilter(this); }
    // Returns the count and sets it back to 0, so each call covers the time since the previous
    // one.
    int take() { return std::exchange(ticks, 0); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only QTimer objects count. Objects that receive timer events directly, from startTimer()
        // for instance, are left out.
        if (event->type() == QEvent::Timer && qobject_cast<QTimer *>(watched))
            ++ticks;
        // False lets the event pass on; the timers work as usual while they are counted.
        return false;
    }

private:
    int ticks = 0;
};

void TestWidget::runWithoutAnEndWakesNothing()
{
    // The read-out rests with the pointer; the run, over an empty list, waits for points.
    Rig rig;
    rig.window->followPointerMotion();
    TimerTicks ticks;
    // Repeats until a full 300 ms pass without a tick, since the window needs a moment to settle
    // after being shown. The first take() drops the ticks from before the interval.
    QTRY_VERIFY([&] {
        ticks.take();
        QTest::qWait(300);
        return ticks.take() == 0;
    }());
    rig.button("pushButton_6")->click();
    QCOMPARE(rig.child<QLabel>("label_remaining")->text(), QStringLiteral("直到停止"));
    // In 1100 ms a count-down running four times a second would have ticked about four times, so a
    // count of 0 is not a matter of luck.
    QTest::qWait(1100); // the count-down of a run with an end ticks four times a second
    QCOMPARE(ticks.take(), 0);
    rig.button("pushButton_7")->click();
    QCOMPARE(rig.child<QLabel>("label_remaining")->text(), QString());
}

void TestWidget::remainingText_data()
{
    using namespace std::chrono_literals;
    QTest::addColumn<std::optional<RunRemaining>>("remaining");
    QTest::addColumn<QString>("text");
    // An empty argument means that the run has no limit of that kind. The outer optional has a
    // value even then, which sets a run without an end apart from no run at all.
    const auto left = [](std::optional<int> rounds, std::optional<std::chrono::milliseconds> time) {
        return std::optional<RunRemaining>(RunRemaining{rounds, time});
    };
    QTest::newRow("no run") << std::optional<RunRemaining>() << "";
    QTest::newRow("no end") << left({}, {}) << "直到停止";
    QTest::newRow("rounds") << left(3, {}) << "剩余 3 轮";
    // Started seconds count as whole ones: 4001 ms is just over 4 seconds and shows as 0:05, so
    // 0:00 appears only when the time is up.
    QTest::newRow("seconds, rounded up") << left({}, 4001ms) << "剩余 0:05";
    QTest::newRow("minutes") << left({}, 65000ms) << "剩余 1:05";
    // 3723 seconds are 3600 + 120 + 3, so one hour, two minutes and three seconds. Minutes get two
    // digits once hours are shown, while 65 seconds give plain 1:05.
    QTest::newRow("hours") << left({}, 3723000ms) << "剩余 1:02:03";
    QTest::newRow("time up") << left({}, 0ms) << "剩余 0:00";
    QTest::newRow("both") << left(2, 30000ms) << "剩余 2 轮，0:30";
}

void TestWidget::remainingText()
{
    QFETCH(std::optional<RunRemaining>, remaining);
    QFETCH(QString, text);
    // The leading colons are needed: inside this class the bare name would find the test method
    // itself and not the function under test.
    QCOMPARE(::remainingText(remaining), text);
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestWidget)
#include "tst_widget.moc"

// SPDX-License-Identifier: MIT
#include "clickpointtostring.h"
#include "platform/fake/recordingmouse.h"
#include "pointfile/pointfile.h"
#include "window/list/listautosave.h"
#include "window/list/listeditor.h"
#include "window/list/pointcelldelegate.h"
#include "window/list/pointtable.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Lists are written as strings of one-letter notes; the point of letter i (a = 0) lies at
// x 10 (i + 1), y 7 (i + 1), so a click tells which point it was.
QStringList textsOf(QChar note, int ms)
{
    // Letters count from 1, so textsOf('c', 0) gives "30", "21", "0", "c". The order is x, y,
    // delay, note, the same as that of the entry fields and the table's columns.
    const int i = note.unicode() - 'a' + 1;
    return {QString::number(10 * i), QString::number(7 * i), QString::number(ms), QString(note)};
}

// Reverses textsOf() from x alone: x 30 gives 30 / 10 - 1 = 2, which is 'c'. It needs points made
// by textsOf().
QChar noteOfClick(const RecordingMouse::Click &click)
{
    return QChar('a' + click.x / 10 - 1);
}

// Whether `clicked` goes round and round `order`, starting at any row.
bool walksRound(const QString &clicked, const QString &order)
{
    // Each start is tried, because a letter may stand in the list more than once. For clicks "bca"
    // and order "abbc", start 1 fails at the second click, while start 2 gives b, c and, past the
    // end, a.
    for (int start = 0; start < order.size(); ++start) {
        bool follows = true;
        for (int i = 0; i < clicked.size() && follows; ++i)
            follows = clicked.at(i) == order.at((start + i) % order.size());
        if (follows)
            return true;
    }
    // An empty order skips the loop, and with it the division by its size; then only an empty
    // series of clicks fits.
    return order.isEmpty() && clicked.isEmpty();
}

// The runs' debug lines are dropped (a 0 ms run writes thousands); the warnings of failed saves
// are kept, and every other message passed on to Qt Test.
QtMessageHandler testHandler = nullptr;
// Filled by the message handler and emptied by init(), so a test sees only its own warnings.
QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        return;
    // Goes by the start of the message, so a save warning worded otherwise would not be kept. A
    // kept warning is still passed on below.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not")))
        warnings.append(message);
    testHandler(type, context, message);
}

// Unscoped, so that the values convert to the int column of the test table; rowAction() casts them
// back.
enum Action { Delete, MoveUp, MoveDown, Duplicate };

// There is no default case, so a compiler can warn when a new action has no key here. Duplicate
// leaves the switch for the last return, which gives the function a result on every path.
QKeySequence keyOf(Action action)
{
    switch (action) {
    case Delete:
        return QKeySequence(Qt::Key_Delete);
    case MoveUp:
        return QKeySequence(Qt::ALT | Qt::Key_Up);
    case MoveDown:
        return QKeySequence(Qt::ALT | Qt::Key_Down);
    case Duplicate:
        break;
    }
    return QKeySequence(Qt::CTRL | Qt::Key_D);
}

const QKeySequence undoKey(Qt::CTRL | Qt::Key_Z);
const QKeySequence redoKey(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence otherRedoKey(Qt::CTRL | Qt::Key_Y);

// The key goes through Qt's shortcut handling as a typed one does, so an action's shortcut can
// take it before the widget sees it.
void press(QWidget *widget, const QKeySequence &key)
{
    QTest::keySequence(widget, key);
}

// Equal points mean equal numbers of rows, so the loop may index both by the rows of one. The
// texts are compared as well, because an undo has to bring back what was typed and not just the
// numbers read from it.
bool same(const PointTable::Rows &a, const PointTable::Rows &b)
{
    if (a.points != b.points)
        return false;
    for (int row = 0; row < a.size(); ++row) {
        for (int column = 0; column < 4; ++column) {
            if (a.text(row, column) != b.text(row, column))
                return false;
        }
    }
    return true;
}

// A shown, active window over a recording mouse.
class Rig
{
public:
    explicit Rig(const QString &notes = {}, int ms = 0)
    {
        // Away from the points: a run keeps its clicks off the program's own windows.
        window.move(2000, 2000);
        window.show();
        // Shortcuts and keyboard focus need an active window. If it does not become active, the
        // test goes on after a warning, which helps to explain focus checks that fail later.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
        add(notes, ms);
    }

    // Ends the test program if no control has this name and type, so the result is never null.
    template <typename T> T *child(const char *name) const
    {
        T *widget = window.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    QTableWidget *table() const { return child<QTableWidget>("tableWidget_Note"); }
    QLabel *runStatus() const { return child<QLabel>("label_runStatus"); }
    QLabel *saveNotice() const { return child<QLabel>("label_saveNotice"); }
    const QUndoStack &history() const { return window.findChild<ListEditor *>()->history(); }

    // Adds points through the entry fields and the Add button.
    void add(const QString &notes, int ms)
    {
        // One click on Add for each letter, with the same delay; an empty string leaves the list
        // as it is.
        for (const QChar note : notes)
            addTexts(textsOf(note, ms));
    }
    // Takes x, y, delay and note in that order, matching the field names below. The texts are not
    // checked here, so tests can also enter what is no number.
    void addTexts(const QStringList &texts)
    {
        const char *fields[] = {"lineEdit_addX", "lineEdit_addY", "lineEdit_addMs",
                                "lineEdit_addBacks"};
        for (int i = 0; i < 4; ++i)
            child<QLineEdit>(fields[i])->setText(texts.at(i));
        child<QPushButton>("pushButton_4")->click();
    }
    // A further click while a run is going starts another run beside it, as
    // runDisplayShowsTheRunsAndTheirRows() uses.
    void start() { child<QPushButton>("pushButton_6")->click(); }
    void stop() { child<QPushButton>("pushButton_7")->click(); }

    // The table's texts and the list's points.
    PointTable::Rows rows() const
    {
        // Asks for the rows from top to bottom, so the texts and points come in list order.
        QList<int> all;
        for (int row = 0; row < table()->rowCount(); ++row)
            all.append(row);
        return window.findChild<PointTable *>()->rows(all);
    }
    QString notes() const
    {
        // Joins the note column. Notes longer than a letter run together: "b", "typed", "a", "c"
        // give "btypedac".
        QString result;
        for (const QStringList &texts : rows().texts)
            result += texts.at(3);
        return result;
    }

    // Selects the cell in column 1 of each of `rows` (none: no selection) and makes `current`
    // the current row, with the keyboard in the table.
    void choose(const QList<int> &rows, int current)
    {
        // The old selection goes first, as each select() below adds to what is there.
        QItemSelectionModel *selection = table()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(table()->model()->index(row, 1), QItemSelectionModel::Select);
        // NoUpdate moves the current cell without touching the selection, so a test can have a
        // current row and nothing selected.
        selection->setCurrentIndex(table()->model()->index(current, 1),
                                   QItemSelectionModel::NoUpdate);
        table()->setFocus();
    }
    // The rows with a selected cell, or else the current row.
    QList<int> chosen() const
    {
        // A row with several selected cells appears once for each of them. unique() removes only
        // equal neighbours, so the list is sorted before it.
        QList<int> rows;
        for (const QModelIndex &index : table()->selectionModel()->selectedIndexes())
            rows.append(index.row());
        if (rows.isEmpty())
            rows.append(table()->currentRow());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }

    // Whether the background of `row` shows a run there.
    bool showsARunAt(int row) const
    {
        // Draws the table into an image and looks at one pixel near the right edge of the note
        // cell, clear of a short note's text. The colour must match exactly, so the tests clear
        // the selection before they ask.
        const QImage cells = table()->viewport()->grab().toImage();
        const QRect cell = table()->visualRect(table()->model()->index(row, 3));
        return cells.pixelColor(cell.right() - 4, cell.center().y()) ==
               PointCellDelegate::runRowColor();
    }

    // Must stay before the window, which is given the mouse: it is then built first and destroyed
    // last.
    RecordingMouse mouse;
    Widget window{mouse};
};

// The table shows `notes`, and the list holds the points of the table's texts.
void checkList(const Rig &rig, const QString &notes)
{
    // A failed check returns from this helper only. The test is marked as failed, but its caller
    // goes on, which holds for the helpers below too.
    QCOMPARE(rig.notes(), notes);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const PointTable::Rows rows = rig.rows();
    // Reads each row's texts again and compares the result with the stored point, so a change that
    // reached only the table or only the list shows up here.
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList &t = rows.texts.at(row);
        QCOMPARE(rows.points.at(row),
                 ClickPoint::fromTexts(t.at(0), t.at(1), t.at(2), t.at(3), screen));
    }
}

// Once the list holds `notes`, a run going on clicks them in that order.
void checkRunFollows(Rig &rig, const QString &notes)
{
    // Waits for three rounds and one click more. For "acd" that is 10 new clicks: the first is
    // dropped and the other 9 must go round the list. The list must not be empty and the run must
    // be quick, or the wait below times out.
    const int before = rig.mouse.clickCount();
    const int needed = 3 * notes.size() + 1;
    QTRY_VERIFY(rig.mouse.clickCount() >= before + needed);
    // The click under way as the list changed may still be of the old order.
    QString clicked;
    for (const RecordingMouse::Click &click : rig.mouse.clicks().mid(before + 1, needed - 1))
        clicked += noteOfClick(click);
    QVERIFY2(walksRound(clicked, notes), qPrintable(clicked + " does not go round " + notes));
}

// Checks the list and the selection before it waits for clicks, so they are seen as the key press
// left them.
void checkState(Rig &rig, const QString &notes, const QList<int> &chosen, bool running)
{
    checkList(rig, notes);
    QCOMPARE(rig.chosen(), chosen);
    if (running)
        checkRunFollows(rig, notes);
}

// The marker for a file that cannot be opened keeps it apart from an empty one, which is a valid
// result after the list was cleared.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The bytes the exit file should hold, made from the list by the program's own writer, so the
// tests do not repeat its format.
QByteArray pointFileOf(const Rig &rig)
{
    QString text;
    QTextStream out(&text);
    PointFile::writePoints(out, rig.rows().points);
    // Brings what the stream still holds into the string before it is read.
    out.flush();
    return text.toLocal8Bit();
}

// Root writes anywhere, whatever the permissions say. Without CAP_DAC_OVERRIDE this thread (the
// one that saves) is held to them, as a user's program is.
class PermissionsHeld
{
public:
    PermissionsHeld()
    {
        // Other users are held to permissions already; nothing is changed, and there is nothing to
        // restore.
        if (geteuid() != 0)
            return;
        // Called through syscall(), as the C library has no wrapper for it. The present state is
        // saved first, for the destructor.
        syscall(SYS_capget, &header, saved);
        __user_cap_data_struct held[2] = {saved[0], saved[1]};
        // Clears the capability in the effective set alone. It stays in the permitted set, which
        // is what lets the destructor raise it again.
        held[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        // Stays false if the kernel refuses, so holds() can tell and the destructor restores
        // nothing.
        active = syscall(SYS_capset, &header, held) == 0;
    }
    ~PermissionsHeld()
    {
        if (active)
            syscall(SYS_capset, &header, saved);
    }
    // The test must ask this before it relies on a refused write: as root without the drop, the
    // save would succeed.
    bool holds() const { return geteuid() != 0 || active; }

private:
    // Process id 0 means the calling thread. Version 3 takes an array of two data structs, the
    // first for capabilities 0 to 31, which is where CAP_DAC_OVERRIDE lies.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    bool active = false;
};

} // namespace

// The tests work a whole window through its controls and keys, then compare the table, the undo
// history, the recorded clicks and the exit file. A slot ending in _data makes the rows for the
// slot it is named after.
class TestListEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowAction_data();
    void rowAction();
    void everyChangeUndoesInOneStep_data();
    void everyChangeUndoesInOneStep();
    void undoKeysLeaveTextFieldsTheirOwn_data();
    void undoKeysLeaveTextFieldsTheirOwn();
    void contextMenuOffersTheActionsWithTheirKeys();
    void tabLeavesTheTableAtItsEnds_data();
    void tabLeavesTheTableAtItsEnds();
    void clearOfTenThousandUndoesInOneStep();
    void runDisplayShowsTheRunsAndTheirRows();
    void runDisplayCountsWhatTheRunsDid();
    void changesReachTheExitFile();
    void previousExitFileIsKept();
    void windowsInOneFolderKeepTheirListsApart();
    void failedSaveIsShownOnce_data();
    void failedSaveIsShownOnce();
    void entryFieldsSayWhatTheyAreFor();

private:
    std::unique_ptr<QTemporaryDir> workDir; // each test's working directory, for the exit file
    QString previousDir;
    QString mounted; // a file system mounted by the test, to unmount
};

// Keeps the handler that was in place, so that keepWarnings() can pass messages on to it.
void TestListEditing::initTestCase()
{
    testHandler = qInstallMessageHandler(keepWarnings);
}

void TestListEditing::init()
{
    warnings.clear();
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    // The exit file's path is relative, so a fresh current directory gives each test an exit file
    // of its own.
    QVERIFY(QDir::setCurrent(workDir->path()));
}

// Runs after a failed test too. The order matters: a file system that holds the current directory
// cannot be unmounted, and a directory with something mounted in it cannot be removed.
void TestListEditing::cleanup()
{
    QDir::setCurrent(previousDir);
    if (!mounted.isEmpty())
        QProcess::execute("umount", {mounted});
    mounted.clear();
    QFile::setPermissions(workDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    workDir.reset();
}

void TestListEditing::rowAction_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("action");
    QTest::addColumn<QList<int>>("selected"); // rows with a selected cell
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<int>>("chosenAfter"); // rows selected after it, or the current row
    QTest::addColumn<bool>("running");           // during a 0 ms run

    // Makes each case twice, without a run and with one, so that a change to the list is also
    // tried while a run is reading it.
    for (const bool running : {false, true}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, running ? ", during a 0 ms run" : "");
        };
        // clang-format off
        row("delete the current row") << "abcd" << int(Delete) << QList<int>{} << 1
                                      << "acd" << QList<int>{1} << running;
        // Rows 0, 2 and 3 are a, c and d. Afterwards the row that now stands where the first
        // deleted one stood is chosen, here row 0.
        row("delete rows apart") << "abcde" << int(Delete) << QList<int>{0, 2, 3} << 3
                                 << "be" << QList<int>{0} << running;
        // No row is left at 2, so the choice falls back to the new last row, 1.
        row("delete the last row") << "abc" << int(Delete) << QList<int>{2} << 2
                                   << "ab" << QList<int>{1} << running;
        // The selected c and d go up together past b and stay selected at their new places, 1 and
        // 2.
        row("move a run up") << "abcde" << int(MoveUp) << QList<int>{2, 3} << 3
                             << "acdbe" << QList<int>{1, 2} << running;
        row("move the current row down") << "abcd" << int(MoveDown) << QList<int>{} << 1
                                         << "acbd" << QList<int>{2} << running;
        // Each selected row changes places with the one below it: a with b, c with d.
        row("move rows apart down") << "abcde" << int(MoveDown) << QList<int>{0, 2} << 2
                                    << "badce" << QList<int>{1, 3} << running;
        // Row 2 could move, but row 0 is at the top already, so the whole move is refused and the
        // rows keep their distance.
        row("no move up from the top") << "abc" << int(MoveUp) << QList<int>{0, 2} << 2
                                       << "abc" << QList<int>{0, 2} << running;
        row("no move down from the bottom") << "abc" << int(MoveDown) << QList<int>{2} << 2
                                            << "abc" << QList<int>{2} << running;
        row("duplicate the current row") << "abc" << int(Duplicate) << QList<int>{} << 1
                                         << "abbc" << QList<int>{2} << running;
        // Each unbroken run of rows is copied as a block right below itself: "ab" after row 1 and
        // "d" after itself. The copies, now at 2, 3 and 6, are the chosen rows.
        row("duplicate runs of rows") << "abcde" << int(Duplicate) << QList<int>{0, 1, 3} << 3
                                      << "ababcdde" << QList<int>{2, 3, 6} << running;
        // clang-format on
    }
}

void TestListEditing::rowAction()
{
    QFETCH(QString, before);
    QFETCH(int, action);
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QString, after);
    QFETCH(QList<int>, chosenAfter);
    QFETCH(bool, running);

    Rig rig(before);
    if (running)
        rig.start();
    // Chosen after the run has started, so the key press meets a list that is being clicked.
    rig.choose(selected, current);
    // Read back rather than taken from the test row: with nothing selected it is the current row,
    // which is what the undo has to bring back.
    const QList<int> chosenBefore = rig.chosen();
    const int steps = rig.history().count();
    QTableWidget *table = rig.table();

    press(table, keyOf(Action(action)));
    checkState(rig, after, chosenAfter, running);
    // A move that is refused must leave no step, or the next undo would seem to do nothing.
    if (after == before) {
        QCOMPARE(rig.history().count(), steps); // nothing to undo
        return;
    }
    QCOMPARE(rig.history().count(), steps + 1);

    press(table, undoKey);
    // Deleted rows come back selected; moved and duplicated ones are selected as they were.
    checkState(rig, before, chosenBefore, running);
    press(table, redoKey);
    checkState(rig, after, chosenAfter, running);
    // The second pass checks the other redo key; selection and clicks have been checked in the
    // first.
    press(table, undoKey);
    checkList(rig, before);
    press(table, otherRedoKey);
    checkList(rig, after);
}

namespace {
// The ways to change the list that everyChangeUndoesInOneStep() goes through, passed as int in its
// table.
enum Change { Add, AddTyped, F7, Clear, Import, CellEdit, CellEditOfTypedText, Drag };
}

void TestListEditing::everyChangeUndoesInOneStep_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("Add") << int(Add);
    QTest::newRow("Add of texts that are no numbers") << int(AddTyped);
    QTest::newRow("F7") << int(F7);
    QTest::newRow("Clear") << int(Clear);
    QTest::newRow("Import") << int(Import);
    QTest::newRow("cell edit") << int(CellEdit);
    QTest::newRow("cell edit of a typed text") << int(CellEditOfTypedText);
    QTest::newRow("drag") << int(Drag);
}

void TestListEditing::everyChangeUndoesInOneStep()
{
    QFETCH(int, change);
    Rig rig("abc", 100);
    // Blanks, a sign and a word in the number fields: if undo rebuilt the texts from the stored
    // points, these could come back changed.
    rig.addTexts({" 42 ", "+7", "soon", "typed"});
    QTableWidget *table = rig.table();
    const PointTable::Rows before = rig.rows();
    const int steps = rig.history().count();

    switch (change) {
    case Add:
        rig.add("x", 5);
        break;
    case AddTyped:
        rig.addTexts({"abc", "", "-", "n"});
        break;
    case F7:
        // Places the pointer and calls the window's handler directly, so the test needs no hotkey
        // registered with the system.
        QCursor::setPos(321, 123);
        rig.window.hotkeyPressed(Hotkey::CapturePointer);
        break;
    case Clear:
        rig.child<QPushButton>("pushButton_5")->click();
        break;
    case Import: {
        QString error;
        // Writes the first and third points to a file in the test's directory, so that the import
        // has something to add.
        QVERIFY(PointFile::write("more.txt", {before.points.at(0), before.points.at(2)}, &error));
        QVERIFY(rig.window.importPoints("more.txt"));
        break;
    }
    case CellEdit:
    case CellEditOfTypedText: {
        // Row 1 is b, entered as plain numbers; row 3 is the point with the typed texts.
        const int row = change == CellEdit ? 1 : 3;
        QWidget *cells = table->viewport();
        const QPoint centre = table->visualRect(table->model()->index(row, 0)).center();
        QTest::mouseClick(cells, Qt::LeftButton, {}, centre);
        QTest::mouseDClick(cells, Qt::LeftButton, {}, centre);
        // The table makes the cell's editor on demand, so it is found as the line edit that has
        // the keyboard, once it is there.
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        editor->selectAll();
        QTest::keyClicks(editor, "777");
        QTest::keyClick(editor, Qt::Key_Return); // commits once back in the event loop
        QTRY_COMPARE(table->item(row, 0)->text(), QStringLiteral("777"));
        break;
    }
    case Drag:
        // What a drop of rows 0 and 2 below the last row does (the drop itself needs a real
        // drag: tst_rowdrag).
        rig.window.findChild<ListEditor *>()->moveRowsBefore({0, 2}, 4);
        // The target 4 counts rows as they are before the move, so it means the end of a list of
        // four. Rows 0 and 2, a and c, end up below "typed".
        QCOMPARE(rig.notes(), QStringLiteral("btypedac"));
        break;
    }
    const PointTable::Rows after = rig.rows();
    // Without a real change, the comparisons after undo and redo would hold even if those keys did
    // nothing.
    QVERIFY(!same(after, before));
    QCOMPARE(rig.history().count(), steps + 1);

    // The change may have left the keyboard in another control, and a text field would take Ctrl+Z
    // for itself.
    table->setFocus();
    press(table, undoKey);
    QVERIFY(same(rig.rows(), before)); // texts exactly as typed, and the points
    press(table, redoKey);
    QVERIFY(same(rig.rows(), after));
    press(table, undoKey);
    QVERIFY(same(rig.rows(), before));
}

void TestListEditing::undoKeysLeaveTextFieldsTheirOwn_data()
{
    QTest::addColumn<QString>("field"); // an object name, or "cell" for a cell's editor
    QTest::addColumn<QKeySequence>("redo");
    for (const char *field : {"lineEdit_addX", "lineEdit_addBacks", "cell"}) {
        QTest::addRow("%s, Ctrl+Shift+Z", field) << QString(field) << redoKey;
        QTest::addRow("%s, Ctrl+Y", field) << QString(field) << otherRedoKey;
    }
}

// Gives the list a step to undo and one to redo, then types in a text field. The keys must change
// the field's text and leave the list as it is, although both could act on them.
void TestListEditing::undoKeysLeaveTextFieldsTheirOwn()
{
    QFETCH(QString, field);
    QFETCH(QKeySequence, redo);
    Rig rig("abc");
    // The list can both undo (the Add of b and c) and redo (the Add of d).
    rig.add("d", 0);
    // A button has no undo of its own, so here the key reaches the list and takes back the Add of
    // d.
    rig.child<QPushButton>("pushButton_5")->setFocus();
    press(rig.child<QPushButton>("pushButton_5"), undoKey);
    checkList(rig, "abc");

    QLineEdit *editor;
    if (field == "cell") {
        rig.table()->setCurrentCell(1, 3);
        rig.table()->editItem(rig.table()->item(1, 3));
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    } else {
        editor = rig.child<QLineEdit>(qPrintable(field));
        editor->setFocus();
    }
    QTRY_VERIFY(editor->hasFocus());
    // setText() empties the field's own undo history, so a single undo after the typing goes back
    // to "start" exactly.
    editor->setText("start");
    editor->end(false);
    QTest::keyClicks(editor, "99");
    QCOMPARE(editor->text(), QStringLiteral("start99"));

    press(editor, undoKey);
    QCOMPARE(editor->text(), QStringLiteral("start"));
    checkList(rig, "abc");
    press(editor, redo);
    QCOMPARE(editor->text(), QStringLiteral("start99"));
    checkList(rig, "abc");
    // The redo step is still there, so the redo key did not reach the list, and no new change has
    // dropped the step.
    QVERIFY(rig.history().canRedo());
    if (field == "cell")
        QTest::keyClick(editor, Qt::Key_Escape); // an editor open at exit is not this test's
}

// Only the two ends of the table let the focus go; inside it, Tab crosses from one row to the
// next.
void TestListEditing::tabLeavesTheTableAtItsEnds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("focused"); // an object name; empty: the table, one cell further
    QTest::newRow("Tab in the last cell") << 2 << 3 << false << "lineEdit_addX";
    QTest::newRow("Shift+Tab in the first cell") << 0 << 0 << true << "pushButton_keys";
    QTest::newRow("Tab at the end of a row") << 1 << 3 << false << "";
    QTest::newRow("Shift+Tab at the start of a row") << 1 << 0 << true << "";
}

void TestListEditing::tabLeavesTheTableAtItsEnds()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, backward);
    QFETCH(QString, focused);
    Rig rig("abc");
    QTableWidget *table = rig.table();
    table->setCurrentCell(row, column);
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
    if (focused.isEmpty()) {
        QVERIFY(table->hasFocus());
        const int step = backward ? -1 : 1;
        // Cells are numbered row by row, four to a row. From row 1, column 3, number 7, Tab leads
        // to 8, which is row 2, column 0.
        QCOMPARE(table->currentRow() * 4 + table->currentColumn(), row * 4 + column + step);
    } else {
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focused);
    }
    QCOMPARE(table->rowCount(), 3); // the keys changed nothing
}

void TestListEditing::contextMenuOffersTheActionsWithTheirKeys()
{
    Rig rig("abc");
    QTableWidget *table = rig.table();
    // With this policy Qt builds the menu from the table's own actions, which are also the ones
    // that hold the shortcuts.
    QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    rig.choose({}, 1);

    QStringList offered;
    QString undoText;
    // Opens the menu as a right click does, reads it, and picks Delete in it.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *deleteAction = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                offered.append("-");
                continue;
            }
            // Qt can hide shortcuts in context menus, so their being shown is checked and not just
            // their being set.
            QVERIFY(action->isShortcutVisibleInContextMenu());
            offered.append(action->text() + " " +
                           action->shortcut().toString(QKeySequence::PortableText));
            if (action->text() == QStringLiteral("删除"))
                deleteAction = action;
        }
        QVERIFY(deleteAction);
        // Picking an entry with the mouse closes the menu too, which lets the event sent below
        // return.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(deleteAction).center());
    });
    const QPoint at = table->visualRect(table->model()->index(1, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);

    // The menu was read before Delete ran, so its undo entry still names the last Add.
    QCOMPARE(offered, (QStringList{"删除 Del", "上移 Alt+Up", "下移 Alt+Down", "复制到下方 Ctrl+D",
                                   "-", "撤销 添加 Ctrl+Z", "重做 Ctrl+Shift+Z"}));
    QTRY_COMPARE(rig.notes(), QStringLiteral("ac"));
    // Found by its key, since the text changes with the step to undo: after the deletion it names
    // that.
    for (QAction *action : table->actions()) {
        if (action->shortcut() == undoKey)
            undoText = action->text();
    }
    QCOMPARE(undoText, QStringLiteral("撤销 删除"));
}

void TestListEditing::clearOfTenThousandUndoesInOneStep()
{
    QVector<ClickPoint> many;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Coordinates repeat within 0 to 799 and 0 to 599, while delays and notes differ in each row,
    // so a row out of place would be noticed.
    for (int i = 0; i < 10000; ++i)
        many.append(ClickPoint::fromTexts(QString::number(i % 800), QString::number(i % 600),
                                          QString::number(i), QStringLiteral("n%1").arg(i),
                                          screen));
    QString error;
    QVERIFY(PointFile::write("many.txt", many, &error));
    Rig rig;
    QVERIFY(rig.window.importPoints("many.txt"));
    rig.child<QPushButton>("pushButton_5")->click();
    QCOMPARE(rig.table()->rowCount(), 0);

    rig.table()->setFocus();
    press(rig.table(), undoKey);
    QCOMPARE(rig.table()->rowCount(), 10000);
    QVERIFY(same(rig.rows(), PointTable::fromPoints(many)));
    press(rig.table(), undoKey); // the Import, the step before
    QCOMPARE(rig.table()->rowCount(), 0);
}

void TestListEditing::runDisplayShowsTheRunsAndTheirRows()
{
    // The minute's delay at b stops each run there after two clicks and before its first full
    // round, so the counts below are exact.
    Rig rig("a", 0);
    rig.add("b", 60000);
    rig.add("cd", 0);
    QCOMPARE(rig.runStatus()->text(), QStringLiteral("未运行"));
    QVERIFY(!rig.showsARunAt(0) && !rig.showsARunAt(1));

    // Each run clicks a and b, and waits a minute at b.
    rig.start();
    QTRY_COMPARE(rig.runStatus()->text(),
                 QStringLiteral("运行中 1 个 · 已完成 0 轮 · 已点击 2 次"));
    rig.start();
    QTRY_COMPARE(rig.runStatus()->text(),
                 QStringLiteral("运行中 2 个 · 已完成 0 轮 · 已点击 4 次"));
    QTRY_VERIFY(rig.showsARunAt(1));
    // b is the row both runs wait at; its neighbours must stay plain.
    QVERIFY(!rig.showsARunAt(0) && !rig.showsARunAt(2));

    // The highlight stays with b as it moves, and the runs with it.
    rig.choose({}, 1);
    // The list becomes "acbd", with b at row 2. The move leaves b selected, so the selection is
    // cleared before the colour is read.
    press(rig.table(), keyOf(MoveDown));
    rig.table()->selectionModel()->clearSelection();
    QTRY_VERIFY(rig.showsARunAt(2));
    QVERIFY(!rig.showsARunAt(1));
    rig.choose({}, 0);
    // Taking away a, above b, moves b up to row 1. Its highlight has to follow, although b itself
    // was not touched.
    press(rig.table(), keyOf(Delete));
    rig.table()->selectionModel()->clearSelection();
    checkList(rig, "cbd");
    QTRY_VERIFY(rig.showsARunAt(1));
    QVERIFY(!rig.showsARunAt(0) && !rig.showsARunAt(2));

    // Stops both runs in the middle of their minute; the new status has to appear well before that
    // minute is over.
    rig.stop();
    QTRY_COMPARE(rig.runStatus()->text(), QStringLiteral("已停止 · 已完成 0 轮 · 已点击 4 次"));
    QTRY_VERIFY(!rig.showsARunAt(1));
    // Neither the changes to the list nor the stop has caused a further click.
    QCOMPARE(rig.mouse.clickCount(), 4);
}

void TestListEditing::runDisplayCountsWhatTheRunsDid()
{
    Rig rig("abc", 0);
    rig.start();
    // Long enough for about a thousand rounds, so a click missed now and then in the count would
    // show.
    QTRY_VERIFY(rig.mouse.clickCount() >= 3000);
    rig.stop();
    QTRY_VERIFY(rig.runStatus()->text().startsWith(QStringLiteral("已停止")));
    const QRegularExpressionMatch counts =
        QRegularExpression("已完成 (\\d+) 轮 · 已点击 (\\d+) 次").match(rig.runStatus()->text());
    QVERIFY2(counts.hasMatch(), qPrintable(rig.runStatus()->text()));
    const int passes = counts.captured(1).toInt();
    const int clicks = counts.captured(2).toInt();
    QCOMPARE(clicks, rig.mouse.clickCount());
    // One run over three points: full rounds give three clicks each, and the round under way adds
    // up to three. With 1000 rounds, 3000 to 3003 clicks fit; 3003 is a stop after the third click
    // but before the round is counted.
    QVERIFY2(passes * 3 <= clicks && clicks <= passes * 3 + 3, qPrintable(rig.runStatus()->text()));
}

void TestListEditing::changesReachTheExitFile()
{
    Rig rig("abcd", 10);
    // Saving happens a little after the change, so this waits for the file to match, reading it
    // and the list again on each try.
    const auto check = [&] { QTRY_COMPARE(fileContent("tempPoint.txt"), pointFileOf(rig)); };
    check();
    rig.choose({1}, 1);
    press(rig.table(), keyOf(Delete));
    check();
    press(rig.table(), keyOf(MoveUp));
    check();
    // Sets the delay in the table item directly, which must lead to a save as an edit in the cell
    // does.
    rig.table()->item(0, 2)->setText("250");
    check();
    // An empty list is saved too: the file then matches the empty output for no points.
    rig.child<QPushButton>("pushButton_5")->click();
    check();
    rig.table()->setFocus();
    press(rig.table(), undoKey);
    QCOMPARE(rig.table()->rowCount(), 3);
    check();
}

// Goes through four sessions in one directory. The copy holds the list of the last session before
// the present one that left points behind.
void TestListEditing::previousExitFileIsKept()
{
    const QString previous = ListAutosave::previousPath("./tempPoint.txt");
    QCOMPARE(previous, QStringLiteral("./tempPoint.previous.txt"));
    {
        // Stands for a file left by an earlier session. The block closes it, so its content is on
        // disk before a window starts.
        QFile yesterday("tempPoint.txt");
        QVERIFY(yesterday.open(QIODevice::WriteOnly));
        yesterday.write("1,2,3,yesterday\n");
    }
    QByteArray firstSession;
    {
        Rig rig("a");
        QTRY_COMPARE(fileContent("tempPoint.txt"), pointFileOf(rig));
        QCOMPARE(fileContent(previous), QByteArray("1,2,3,yesterday\n"));
        rig.add("b", 0); // later writes keep the copy
        QTRY_COMPARE(fileContent("tempPoint.txt"), pointFileOf(rig));
        // Taken while the window lives; the file must still hold these bytes once it is gone.
        firstSession = pointFileOf(rig);
    }
    QCOMPARE(fileContent("tempPoint.txt"), firstSession);
    QCOMPARE(fileContent(previous), QByteArray("1,2,3,yesterday\n"));

    // The next session keeps this one's list, and only that.
    {
        Rig second;
        second.add("c", 0);
        QTRY_COMPARE(fileContent("tempPoint.txt"), pointFileOf(second));
        QCOMPARE(fileContent(previous), firstSession);
        second.child<QPushButton>("pushButton_5")->click(); // ends without points
    }

    // That one ended without points, and a session after it with an empty exit file keeps the
    // copy of the list before rather than the empty one.
    QCOMPARE(fileContent("tempPoint.txt"), QByteArray());
    {
        // A session that adds nothing and starts from an empty exit file; the copy has to outlast
        // it.
        Rig blank;
    }
    Rig rig("d");
    QTRY_COMPARE(fileContent("tempPoint.txt"), pointFileOf(rig));
    QCOMPARE(fileContent(previous), firstSession);
}

void TestListEditing::windowsInOneFolderKeepTheirListsApart()
{
    {
        QFile yesterday("tempPoint.txt");
        QVERIFY(yesterday.open(QIODevice::WriteOnly));
        yesterday.write("1,2,3,yesterday\n");
    }
    // Held by pointer, as the first and third windows are closed in the middle of the test while
    // the second stays open.
    auto first = std::make_unique<Rig>("a");
    Rig second("b");
    auto third = std::make_unique<Rig>("c");
    QTRY_COMPARE(fileContent("tempPoint.txt"), pointFileOf(*first));
    QTRY_COMPARE(fileContent("tempPoint-2.txt"), pointFileOf(second));
    QTRY_COMPARE(fileContent("tempPoint-3.txt"), pointFileOf(*third));
    QCOMPARE(fileContent("tempPoint.previous.txt"), QByteArray("1,2,3,yesterday\n"));
    // The second window found no earlier file under its name, so there was nothing to keep.
    QVERIFY(!QFile::exists("tempPoint-2.previous.txt"));
    // The usual window's title is the program's name; the others name their file.
    QCOMPARE(first->window.windowTitle(), QStringLiteral("鼠标连点器"));
    QCOMPARE(second.window.windowTitle(), QStringLiteral("鼠标连点器 - tempPoint-2.txt"));
    QCOMPARE(third->window.windowTitle(), QStringLiteral("鼠标连点器 - tempPoint-3.txt"));

    // A file given up is free again: a window that comes later takes the first free one.
    const QByteArray firstList = pointFileOf(*first);
    first.reset();
    third.reset();
    Rig fourth("d");
    QTRY_COMPARE(fileContent("tempPoint.txt"), pointFileOf(fourth));
    // The fourth window took over the first one's file, so the list left there became the previous
    // one.
    QCOMPARE(fileContent("tempPoint.previous.txt"), firstList);
    QCOMPARE(fourth.window.windowTitle(), QStringLiteral("鼠标连点器"));
    second.add("e", 0);
    QTRY_COMPARE(fileContent("tempPoint-2.txt"), pointFileOf(second));
    QCOMPARE(fileContent("tempPoint.txt"), pointFileOf(fourth));
}

// The reasons are the system's own error texts, which must appear word for word in both the notice
// and the warning.
void TestListEditing::failedSaveIsShownOnce_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory without write permission") << false << "Permission denied";
    QTest::newRow("full file system") << true << "No space left on device";
}

void TestListEditing::failedSaveIsShownOnce()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);

    const QString dir = workDir->filePath("place");
    QVERIFY(QDir().mkdir(dir));
    // Optional, so that the capability is given up in one of the two cases only and can be taken
    // back before the end of the test.
    std::optional<PermissionsHeld> held;
    if (fullDisk) {
        if (geteuid() != 0)
            QSKIP("Mounting a small tmpfs needs root (CI runs as root); not tested here");
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        mount.start("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", dir});
        QVERIFY(mount.waitForFinished());
        QVERIFY2(mount.exitCode() == 0, mount.readAll().constData());
        // Noted as soon as the mount has succeeded, so cleanup() unmounts it even if a later check
        // fails.
        mounted = dir;
        QFile filler(dir + "/filler");
        // Unbuffered, so a full file system shows at the write itself and ends the loop; a buffer
        // could accept data the disk has no room for.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(4096, 'x')) > 0) {
        }
        QVERIFY(filler.error() != QFileDevice::NoError); // full
    } else {
        // Without write permission on the directory no file can be created in it. The directory is
        // made earlier, while that is still allowed.
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
        held.emplace();
        QVERIFY2(held->holds(), "could not give up root's way past permissions");
    }
    QVERIFY(QDir::setCurrent(dir));

    Rig rig;
    // Listens from before the first change, so that the second attempt below can be waited for by
    // its signal.
    QSignalSpy tried(rig.window.findChild<ListAutosave *>(), &ListAutosave::attempted);
    rig.add("a", 0);
    QTRY_VERIFY(rig.saveNotice()->isVisible());
    // The failure is shown inside the window, without a dialog that would block the user.
    QVERIFY(!QApplication::activeModalWidget());
    const QString notice = rig.saveNotice()->text();
    // The notice has to name the full path, the reason and the Export button as another way to
    // keep the list.
    for (const QString &part : {QDir::toNativeSeparators(QDir(dir).filePath("tempPoint.txt")),
                                reason, QStringLiteral("导出")})
        QVERIFY2(notice.contains(part), qPrintable(notice + " lacks " + part));
    QCOMPARE(warnings, QStringList{"Could not save the point list to ./tempPoint.txt: " + reason});

    // The next failure says nothing new.
    tried.clear();
    rig.add("b", 0);
    // The save comes later from the event loop, so the signal is still ahead when the wait begins.
    // Its first argument tells whether the save succeeded.
    QVERIFY(tried.wait());
    QCOMPARE(tried.last().at(0).toBool(), false);
    QCOMPARE(rig.saveNotice()->text(), notice);
    QCOMPARE(warnings.size(), 1);

    // Room again: the list is saved, and the notice goes.
    if (fullDisk) {
        QVERIFY(QFile::remove("filler"));
    } else {
        // Gives back the capability and then the permission; either would let root write, while
        // another user needs the second.
        held.reset();
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    rig.add("c", 0);
    QTRY_VERIFY(!rig.saveNotice()->isVisible());
    // The file holds the points from the failed attempts as well, since each save writes the whole
    // list.
    QCOMPARE(fileContent("tempPoint.txt"), pointFileOf(rig));
}

void TestListEditing::entryFieldsSayWhatTheyAreFor()
{
    Rig rig;
    QStringList placeholders;
    for (const char *name :
         {"lineEdit_addX", "lineEdit_addY", "lineEdit_addMs", "lineEdit_addBacks"})
        placeholders.append(rig.child<QLineEdit>(name)->placeholderText());
    // The texts are the Chinese ones, as this program puts no other language in effect.
    QCOMPARE(placeholders, (QStringList{"x 坐标", "y 坐标", "延时（毫秒）", "备注"}));
}

QTEST_MAIN(TestListEditing)
#include "tst_listediting.moc"

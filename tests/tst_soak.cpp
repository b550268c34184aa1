// SPDX-License-Identifier: MIT
// Drives the real window with random actions for a bounded time, checking after every step that
// the table and the list agree, that the list holds what the actions put into it and that no
// click comes after Stop; ends with the window's teardown at whatever moment the time runs out,
// and checks the exit file.
//
//   SOAK_SECONDS  how long to go on (default 10)
//   SOAK_SEED     the seed to replay; without it one is drawn, and printed
#include "clickpointtostring.h"
#include "platform/mouse.h"
#include "pointfile/pointfile.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <mutex>
#include <optional>
#include <random>

namespace {

// Counts the clicks, and notes any that is not a move, a press and a release in a row.
class CountingMouse final : public Mouse
{
public:
    void moveTo(int, int) override { step(Move); }
    void press(MouseButton) override { step(Down); }
    void release(MouseButton) override { step(Up); }

    // Takes the same mutex as step(), so the test can read the count while another thread is
    // clicking.
    int clicks() const
    {
        std::lock_guard lock(mutex);
        return count;
    }
    bool inOrder() const
    {
        std::lock_guard lock(mutex);
        return !broken;
    }

private:
    enum Step { Move, Down, Up };
    // The expected step follows the one just seen, not the one that was expected, so a single slip
    // does not turn every later click into another. Move, Down, Down marks the sequence broken at
    // the second Down and then waits for Up. A Move left without its press is noticed at the next
    // Move.
    void step(Step done)
    {
        std::lock_guard lock(mutex);
        // Once set it stays set, so a slip between two checks is still reported at the next one.
        broken |= done != next;
        next = Step((done + 1) % 3);
        if (done == Up)
            ++count;
    }

    mutable std::mutex mutex;
    Step next = Move;
    int count = 0;
    bool broken = false;
};

// Texts a user could type or paste, chosen to upset the number reading, the file format and
// the widgets.
const QStringList hostileTexts = {
    "",
    " ",
    "0",
    "500",
    " 42 ",
    "+7",
    "-3",
    "-0",
    "007",
    "2147483647",
    "-2147483648",
    "2147483648",
    "99999999999999999999",
    "1.5",
    "1e3",
    "0x1F",
    "abc",
    "12ab",
    QStringLiteral("١٢٣"),
    QStringLiteral("１２３"),
    QStringLiteral("无"),
    QStringLiteral("备注,带逗号"),
    "a,b,c",
    ",,,",
    QStringLiteral("😀👍🏽"),
    QStringLiteral("\u202eevil"),
    "tab\there",
    "line\nbreak",
    "cr\rlf\r\n",
    QString("nul") + QChar(0) + "byte",
    "%s%n%x",
    "\\",
    "\"quoted\"",
    "<b>html</b>",
    QString(5000, 'x'),
    QString(40000, '9'),
};

// A text for a failure message: control characters escaped, and not too long.
QString shown(const QString &text)
{
    // The cut comes first, so 5000 characters give their first 60 and "...(5000 characters)", the
    // full length. A line break comes out as \x0a.
    QString result;
    for (const QChar character : text.left(60)) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7f)
            result += QStringLiteral("\\x%1").arg(character.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += character;
    }
    return text.size() > 60 ? result + QStringLiteral("...(%1 characters)").arg(text.size())
                            : result;
}

QString shown(const ClickPoint &point)
{
    // The note goes in last: a "%1" inside it is then plain text and not a place for a later arg()
    // to fill.
    return QStringLiteral("{%1, %2, %3, \"%4\"}")
        .arg(point.x)
        .arg(point.y)
        .arg(point.ms)
        .arg(shown(point.note));
}

// Closes the message box the next step opens, once it is open.
void closeNextMessage()
{
    // The box runs its own event loop inside the call that opens it, so only something already
    // waiting, such as this timer, can close it. The timer goes away only once it has met a box:
    // call this only when one is sure to open, or it closes a later one.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->accept();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

// The runs' debug line per click, thousands a second, would drown the test's own output.
QtMessageHandler testHandler = nullptr;

// Information, warnings and failures still pass to the handler that was there before, so the seed
// line and the summary are printed.
void dropDebugMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg)
        testHandler(type, context, message);
}

// A value that is not a number counts as 0: no step is made and only the teardown runs.
int soakSeconds()
{
    return qEnvironmentVariableIsSet("SOAK_SECONDS") ? qEnvironmentVariableIntValue("SOAK_SECONDS")
                                                     : 10;
}

// An edit typed into a cell's editor whose outcome is not known yet. The text is what the editor
// held after the typing, which need not be all that was sent to it.
struct PendingEdit
{
    int row;
    int column;
    QString text;
};

} // namespace

// Each action is done twice, once to the window through its widgets, hotkeys or calls and once to
// `model`, which holds the expected list. check() then compares the two. An edit of a cell takes
// longer, since its editor may stay open over several actions: it waits in `pending` until
// observeEdit() sees what became of it.
class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void soak();

private:
    // One action each; `history` says what was done.
    void add();
    // A null text means a random one; an empty text that is not null is typed as it is.
    void editCell(bool mayCommit = true, const QString &text = QString());
    void commitEdit();
    void clear();
    void importFixture();
    void exportList();
    void start();
    void stop(bool byHotkey);
    void captureWithF7();
    void idle();
    void teardown();

    void check();
    void observeEdit();
    bool editorOpen() const;
    void applyEdit(const PendingEdit &edit);
    void expectFile(const QString &path, const QVector<ClickPoint> &points);
    void typeInto(QWidget *widget, const QString &text);
    QString randomText();
    // Gives 0 to bound - 1; a bound of 0 would divide by zero, so callers make sure there is
    // something to choose from. The random choices of a run are drawn here, so an added, dropped
    // or reordered call changes what an old seed replays.
    int below(int bound) { return int(random() % std::uint64_t(bound)); }
    QString context() const;
    QLineEdit *field(const char *name) const
    {
        return window->findChild<QLineEdit *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const
    {
        return window->findChild<QPushButton *>(QLatin1String(name));
    }
    QTableWidget *table() const { return window->findChild<QTableWidget *>("tableWidget_Note"); }

    std::uint64_t seed = 0;
    std::mt19937_64 random;
    QRect screen;
    CountingMouse mouse;
    std::unique_ptr<QTemporaryDir> workDir; // the working directory, for the exit file
    // Declared after the mouse it is given and the folder it writes to, so it is destroyed before
    // them when a failed step leaves it standing.
    std::optional<Widget> window;
    QVector<ClickPoint> model; // what the list must hold
    std::optional<PendingEdit> pending;
    // True before the first Start as well, with clicksAtStop at 0: until then a single click fails
    // the check.
    bool stopped = true;
    int clicksAtStop = 0;
    int runsSinceStop = 0;
    int step = 0;
    QStringList history;
    QStringList fixtures;
};

QString TestSoak::context() const
{
    // The actions are filled in last, so a percent sign in a typed text is not mistaken for a
    // placeholder.
    return QStringLiteral("\nseed %1 (replay with SOAK_SEED=%1), step %2; the last actions:\n  %3")
        .arg(seed)
        .arg(step)
        .arg(history.mid(std::max(0, int(history.size()) - 12)).join("\n  "));
}

QString TestSoak::randomText()
{
    // Two draws in three take a listed text, the third builds one of 0 to 11 characters.
    if (below(3) > 0)
        return hostileTexts.at(below(hostileTexts.size()));
    // Random characters anywhere in Unicode, surrogates left out: they are halves of one.
    QString text;
    for (int length = below(12); length > 0; --length) {
        // One character in four comes from all of Unicode, up to 0x10ffff, the others from below
        // 0x3000.
        char32_t code = char32_t(below(below(4) == 0 ? 0x110000 : 0x3000));
        if (code >= 0xd800 && code < 0xe000)
            code = '?';
        text += QString::fromUcs4(&code, 1);
    }
    return text;
}

// The widget must be a line edit. Callers read the text back from it afterwards, since a field may
// not keep every character it is sent.
void TestSoak::typeInto(QWidget *widget, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(widget);
    // Long texts are always set at once: typing 40000 digits would take 40000 key events.
    if (below(2) == 0 || text.size() > 40) {
        edit->setText(text); // as a paste would
        return;
    }
    // Typing would otherwise go in beside the old text; with everything selected, one Backspace
    // empties the field.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, character, Qt::NoModifier);
}

// Fills the four fields, clicks Add and builds the expected point from the same fields. They are
// read after the click, so Add has to leave them as they were.
void TestSoak::add()
{
    const char *names[] = {"lineEdit_addX", "lineEdit_addY", "lineEdit_addMs", "lineEdit_addBacks"};
    for (const char *name : names) {
        QLineEdit *edit = field(name);
        edit->setFocus(); // an open editor loses the focus, and commits
        observeEdit();
        QString text = randomText();
        // Two of the five choices are 0, so about one Add in five gets a run with no delay from
        // here.
        if (name == names[2] && below(2) == 0) // delays that make runs worth watching
            text = QString::number(QList<int>{0, 0, 1, 5, 60000}.at(below(5)));
        typeInto(edit, text);
    }
    history << QStringLiteral("Add %1, %2, %3, %4")
                   .arg(shown(field(names[0])->text()), shown(field(names[1])->text()),
                        shown(field(names[2])->text()), shown(field(names[3])->text()));
    QTest::mouseClick(button("pushButton_4"), Qt::LeftButton);
    model.append(ClickPoint::fromTexts(field(names[0])->text(), field(names[1])->text(),
                                       field(names[2])->text(), field(names[3])->text(), screen));
}

void TestSoak::editCell(bool mayCommit, const QString &text)
{
    QTableWidget *cells = table();
    // A row is needed both for the edit and for the draw below, which cannot choose among none.
    if (cells->rowCount() == 0)
        add();
    const int row = below(cells->rowCount());
    const int column = below(4);
    cells->setFocus();
    // An earlier edit has to be settled before `pending` is overwritten further down, or the model
    // would miss it. Taking the focus and changing the cell can each commit it, hence a look after
    // both.
    observeEdit();
    cells->setCurrentCell(row, column); // commits an editor open elsewhere
    observeEdit();
    QTest::keyClick(cells, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // With no editor open the focus stays elsewhere, perhaps in another line edit, so the parent
    // is checked as well as the type.
    if (!editor || !editorOpen()) {
        history << QStringLiteral("F2 on %1,%2 opened no editor").arg(row).arg(column);
        return;
    }
    typeInto(editor, text.isNull() ? randomText() : text);
    pending = PendingEdit{row, column, editor->text()};
    history << QStringLiteral("edit %1,%2 to \"%3\", left open")
                   .arg(row)
                   .arg(column)
                   .arg(shown(editor->text()));
    // Half of the edits stay open, so that the next action, whichever it is, meets an open editor.
    if (mayCommit && below(2) == 0)
        commitEdit();
}

// Only presses the key. The model takes the edit over when observeEdit() next finds the text in
// the cell, at the latest in the check() after this step.
void TestSoak::commitEdit()
{
    if (!pending || !editorOpen())
        return;
    history << QStringLiteral("Return in the editor");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

bool TestSoak::editorOpen() const
{
    // The table puts its editors inside its viewport, which sets them apart from the fields for
    // adding a point.
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus->parentWidget() == table()->viewport();
}

void TestSoak::applyEdit(const PendingEdit &edit)
{
    // The row must still be in the model, so an edit is settled or dropped before its row goes.
    ClickPoint &point = model[edit.row];
    const int number = numberFromText(edit.text);
    switch (edit.column) {
    case 0:
        point.setX(number, screen);
        break;
    case 1:
        point.setY(number, screen);
        break;
    case 2:
        point.ms = number;
        break;
    case 3:
        point.note = edit.text;
        break;
    }
}

// An edit counts once the cell shows it; an editor that went without, went for good.
void TestSoak::observeEdit()
{
    if (!pending)
        return;
    const QTableWidgetItem *item = table()->item(pending->row, pending->column);
    // Typing what the cell already shows, such as 500 over 500, counts as committed while the
    // editor is still open. That does no harm, since the model holds that value already.
    if (item && item->text() == pending->text) {
        applyEdit(*pending);
        pending.reset();
    } else if (!item || !editorOpen()) {
        // Reached when the row is gone or the editor closed without its text arriving. With the
        // editor still open the edit stays pending for a later look.
        pending.reset();
    }
}

void TestSoak::clear()
{
    history << QStringLiteral("Clear");
    QTest::mouseClick(button("pushButton_5"), Qt::LeftButton);
    // The rows are gone, so this drops an edit still pending. Kept, it could later be matched with
    // a new row of the same number.
    observeEdit();
    model.clear();
}

void TestSoak::importFixture()
{
    const QString path = fixtures.at(below(fixtures.size()));
    history << QStringLiteral("Import %1").arg(QFileInfo(path).fileName());
    QString error;
    // The file is read here first, with the same screen, to know what the import must answer and
    // add.
    const PointFile::Contents contents = PointFile::readContents(path, screen, &error).value();
    // Lines that hold no point are told of, and a file with no point at all is refused, in a
    // message box.
    if (contents.faultyLineCount > 0)
        closeNextMessage();
    // The call does not return while a message box is open, so the closing timer has to be started
    // before it.
    QVERIFY2(window->importPoints(path) == contents.isPointFile(), qPrintable(context()));
    if (contents.isPointFile())
        model.append(contents.points);
}

void TestSoak::exportList()
{
    history << QStringLiteral("Export");
    const QString path = workDir->filePath("exported.txt");
    QVERIFY2(window->exportPoints(path), qPrintable(context()));
    // An edit still open is not in the model yet, so the file must not hold it either.
    expectFile(path, model);
}

void TestSoak::start()
{
    // At most four Starts come between two Stops; a fifth becomes a Stop, by key or by button.
    if (runsSinceStop >= 4)
        return stop(below(2) == 0);
    history << QStringLiteral("Start");
    QTest::mouseClick(button("pushButton_6"), Qt::LeftButton);
    stopped = false;
    ++runsSinceStop;
}

void TestSoak::stop(bool byHotkey)
{
    history << (byHotkey ? QStringLiteral("F8") : QStringLiteral("Stop"));
    // Calls the window's handler directly, so no key has to be grabbed from the system.
    if (byHotkey)
        window->hotkeyPressed(Hotkey::StopRuns);
    else
        QTest::mouseClick(button("pushButton_7"), Qt::LeftButton);
    stopped = true;
    runsSinceStop = 0;
    // Read as soon as Stop returns: a click that a run still makes after that raises the count and
    // fails the next check. Stop therefore has to be finished with the runs when it returns.
    clicksAtStop = mouse.clicks();
}

void TestSoak::captureWithF7()
{
    const QPoint position(below(screen.width()), below(screen.height()));
    // The pointer has to be in place before the hotkey, which captures it. Runs going on cannot
    // shift it, as the counting mouse moves nothing.
    QCursor::setPos(position);
    history << QStringLiteral("F7 at %1,%2").arg(position.x()).arg(position.y());
    window->hotkeyPressed(Hotkey::CapturePointer);
    // The delay and the note come from the fields for adding a point, whatever an earlier Add left
    // in them.
    model.append(ClickPoint::fromTexts(QString::number(position.x()), QString::number(position.y()),
                                       field("lineEdit_addMs")->text(),
                                       field("lineEdit_addBacks")->text(), screen));
}

void TestSoak::idle()
{
    const int ms = below(40);
    history << QStringLiteral("idle %1 ms").arg(ms);
    QTest::qWait(ms);
}

// The file holds exactly what writing `points` gives, and reading it back gives `points` again,
// except that a note ends at its first comma and its line breaks and NULs are spaces.
void TestSoak::expectFile(const QString &path, const QVector<ClickPoint> &points)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + context()));
    const QByteArray written = file.readAll();
    const QString reference = workDir->filePath("reference.txt");
    QString error;
    // The reference comes from the same writer, so comparing the bytes shows a wrong or outdated
    // list but not a fault in the format. Reading the file back below covers that.
    QVERIFY2(PointFile::write(reference, points, &error), qPrintable(error + context()));
    QFile referenceFile(reference);
    QVERIFY(referenceFile.open(QIODevice::ReadOnly));
    QVERIFY2(written == referenceFile.readAll(),
             qPrintable(QStringLiteral("%1 is not the list").arg(path) + context()));

    const QVector<ClickPoint> back = PointFile::read(path, screen, &error).value();
    QVERIFY2(back.size() == points.size(),
             qPrintable(QStringLiteral("%1 holds %2 points, read back %3")
                            .arg(path)
                            .arg(points.size())
                            .arg(back.size()) +
                        context()));
    for (int i = 0; i < points.size(); ++i) {
        ClickPoint expected = points.at(i);
        // The note takes the same way as in the file: "cr\rlf" becomes "cr lf", and a character
        // the local encoding lacks becomes whatever that encoding puts in its place.
        const QByteArray encoded = QString(expected.note)
                                       .replace('\n', ' ')
                                       .replace('\r', ' ')
                                       .replace(QChar(0), ' ')
                                       .toLocal8Bit();
        // Cut after decoding, at the first comma: "a,b,c" is expected back as "a", and ",,," as an
        // empty note.
        expected.note =
            QString::fromLocal8Bit(encoded.constData(), encoded.size()).section(',', 0, 0);
        QVERIFY2(back.at(i) == expected,
                 qPrintable(QStringLiteral("point %1 read back from %2 as %3, not %4")
                                .arg(i)
                                .arg(path)
                                .arg(shown(back.at(i)), shown(expected)) +
                            context()));
    }
}

void TestSoak::check()
{
    // Comes first, so that an edit committed during the step is in the model before the list is
    // compared with it.
    observeEdit();
    const QVector<ClickPoint> list = window->points();
    QTableWidget *cells = table();
    QVERIFY2(
        cells->rowCount() == list.size(),
        qPrintable(QStringLiteral("%1 rows, %2 points").arg(cells->rowCount()).arg(list.size()) +
                   context()));
    for (int row = 0; row < list.size(); ++row) {
        const ClickPoint &point = list.at(row);
        QStringList texts;
        for (int column = 0; column < 4; ++column) {
            const QTableWidgetItem *item = cells->item(row, column);
            QVERIFY2(item,
                     qPrintable(QStringLiteral("no cell %1,%2").arg(row).arg(column) + context()));
            texts << item->text();
        }
        // A cell may spell a number in another way than the list would, so numbers are compared by
        // value; the note has to match exactly.
        QVERIFY2(numberFromText(texts[0]) == point.x && numberFromText(texts[1]) == point.y &&
                     numberFromText(texts[2]) == point.ms && texts[3] == point.note,
                 qPrintable(QStringLiteral("row %1 shows %2, the list holds %3")
                                .arg(row)
                                .arg(shown(texts.join(" | ")), shown(point)) +
                            context()));
    }
    QVERIFY2(list == model,
             qPrintable(QStringLiteral("the list is not what the actions made of it") + context()));
    QVERIFY2(mouse.inOrder(), qPrintable(QStringLiteral("a click came apart") + context()));
    // While runs are going the number of clicks cannot be foretold, so only their order is checked
    // then.
    if (stopped)
        QVERIFY2(
            mouse.clicks() == clicksAtStop,
            qPrintable(QStringLiteral("%1 clicks after Stop").arg(mouse.clicks() - clicksAtStop) +
                       context()));
}

void TestSoak::teardown()
{
    // Often with a cell being edited, the state in which the teardown once lost the edit.
    if (below(2) == 0)
        editCell(false, QString::number(below(100000)));
    const bool closeFirst = below(2) == 0;
    history << (closeFirst ? QStringLiteral("close the window, then teardown")
                           : QStringLiteral("teardown"));
    // An editor still open is committed by the teardown: what was typed is kept.
    if (pending && editorOpen()) {
        history
            << QStringLiteral("(an edit of %1,%2 is open)").arg(pending->row).arg(pending->column);
        // Done before the window goes, since afterwards there is no cell left in which
        // observeEdit() could find the text.
        applyEdit(*pending);
    }
    if (closeFirst)
        window->close();
    // Destroys the window here, and with it whatever was still running; the exit file is read only
    // after that.
    window.reset();
    expectFile(workDir->filePath("tempPoint.txt"), model);
}

void TestSoak::soak()
{
    const QByteArray seedText = qgetenv("SOAK_SEED");
    // Two 32-bit draws make one 64-bit seed, the first as its upper half. A SOAK_SEED that is not
    // a number gives seed 0.
    seed = seedText.isEmpty() ? std::random_device()() * 4294967296ull + std::random_device()()
                              : seedText.toULongLong();
    random.seed(seed);
    testHandler = qInstallMessageHandler(dropDebugMessages);
    const int seconds = soakSeconds();
    qInfo("seed %llu (replay with SOAK_SEED=%llu), %d s", static_cast<unsigned long long>(seed),
          static_cast<unsigned long long>(seed), seconds);

    workDir = std::make_unique<QTemporaryDir>();
    const QString previousDir = QDir::currentPath();
    // Has to come before the window is made: its exit file is looked for in this folder, which is
    // new and so holds none from an earlier run.
    QVERIFY(QDir::setCurrent(workDir->path()));
    for (const QString &name : QDir(TESTDATA_DIR).entryList({"*.txt"}, QDir::Files))
        fixtures << QStringLiteral(TESTDATA_DIR "/") + name;
    // importFixture() chooses among these and cannot choose from an empty list.
    QVERIFY(!fixtures.isEmpty());
    screen = QGuiApplication::primaryScreen()->geometry();

    window.emplace(mouse);
    window->show();
    // Without an active window the application has no focus widget, and the edits of cells find
    // their editor through it.
    QApplication::setActiveWindow(&*window);
    QVERIFY(QTest::qWaitForWindowActive(&*window));

    QMap<QString, int> counts;
    // The time is looked at between steps only, so a step that has begun is finished and checked.
    for (const QDeadlineTimer deadline(seconds * 1000); !deadline.hasExpired(); ++step) {
        // The bounds below are running sums, so each action's share in a hundred is the distance
        // to the bound before it: 22 for Add, 18 for an edit, 12 for idling. Of the 9 for
        // stopping, 70 to 73 use the hotkey and 74 to 78 the button.
        const int action = below(100);
        // Each check walks the whole list, so a long one would leave time for few steps.
        if (model.size() > 200)
            clear();
        else if (action < 22)
            add();
        else if (action < 40)
            editCell();
        else if (action < 45)
            commitEdit();
        else if (action < 49)
            clear();
        else if (action < 56)
            importFixture();
        else if (action < 61)
            exportList();
        else if (action < 70)
            start();
        else if (action < 79)
            stop(action < 74);
        else if (action < 88)
            captureWithF7();
        else
            idle();
        // A failed QVERIFY2 in an action returns from that action only, so the loop has to ask
        // before it goes on.
        if (QTest::currentTestFailed())
            return;
        // Counts by the first word of the latest line. There may be none at first, as commitEdit()
        // writes nothing when no edit is open.
        ++counts[history.isEmpty() ? QString() : history.last().section(' ', 0, 0)];
        check();
        if (QTest::currentTestFailed())
            return;
        // Keeps a long soak from piling up lines: 1001 become 501, far more than the 12 a failure
        // message shows.
        if (history.size() > 1000)
            history = history.mid(500);
    }
    teardown();
    QDir::setCurrent(previousDir);
    QStringList summary;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        summary << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    qInfo("%d steps, %d clicks: %s; %s", step, mouse.clicks(), qPrintable(summary.join(", ")),
          qPrintable(history.mid(history.size() - 3).join("; ")));
}

int main(int argc, char *argv[])
{
    // Qt Test ends a test function after five minutes unless told otherwise.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((soakSeconds() + 600) * 1000LL));
    // Made before the test object and so destroyed after it: when a step fails, the window is
    // still there for the test object to destroy, and no widget may outlive the application.
    QApplication application(argc, argv);
    TestSoak test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_soak.moc"

// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "platform/pointermotion.h"
#include "privatexvfbmain.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <cstdio>

// The entry fields, Start and the read-out as a person works them: the window runs in this
// process on a private Xvfb, xdotool clicks on the controls where they are on the screen and
// types into them.
class TestEntryFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fieldsMarkWhatReadsAsZeroAsItIsTyped_data();
    void fieldsMarkWhatReadsAsZeroAsItIsTyped();
    void startRefusesRowsThatReadAsZero_data();
    void startRefusesRowsThatReadAsZero();
    void readOutTakesNoTyping();
    void readOutFollowsAWarpedPointer();

private:
    bool clickOn(QWidget *widget);
    bool typeInto(QLineEdit *field, const QString &text);
    template <typename T> T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }

    std::unique_ptr<QTemporaryDir> workDir; // for the exit file
    QString previousDir;
    std::unique_ptr<RecordingMouse> mouse;
    std::unique_ptr<Widget> window;
};

namespace {

const XvfbServer *server = nullptr;

// The colour the field is painted in a little inside its frame, as the screen shows it.
QColor fieldColor(QLineEdit *field)
{
    const QImage image = field->grab().toImage();
    return image.pixelColor(4, image.height() / 2);
}

} // namespace

void TestEntryFields::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestEntryFields::init()
{
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
    mouse = std::make_unique<RecordingMouse>();
    window = std::make_unique<Widget>(*mouse);
    window->move(100, 50);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestEntryFields::cleanup()
{
    window.reset();
    mouse.reset();
    QDir::setCurrent(previousDir);
    workDir.reset();
}

// Clicks the middle of the widget as it is on the screen.
bool TestEntryFields::clickOn(QWidget *widget)
{
    const QPoint middle = widget->mapToGlobal(widget->rect().center());
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y()),
                           "click", "1"});
    // The window answers the click meanwhile.
    if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 20000))
        return false;
    QTest::qWait(100);
    return tool.exitCode() == 0;
}

// Clicks into the field, selects all of it with Ctrl+A and types `text` over it.
bool TestEntryFields::typeInto(QLineEdit *field, const QString &text)
{
    if (!clickOn(field) || !QTest::qWaitFor([&] { return field->hasFocus(); }))
        return false;
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments{"key", "ctrl+a", "BackSpace"};
    if (!text.isEmpty())
        arguments << "type"
                  << "--delay"
                  << "20"
                  << "--" << text;
    tool.start("xdotool", arguments);
    if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 20000))
        return false;
    return tool.exitCode() == 0 && QTest::qWaitFor([&] { return field->text() == text; });
}

void TestEntryFields::fieldsMarkWhatReadsAsZeroAsItIsTyped_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marked");
    QTest::newRow("letters after x's digits") << "lineEdit_addX"
                                              << "12a" << true;
    QTest::newRow("y left empty") << "lineEdit_addY"
                                  << "" << true;
    QTest::newRow("a fraction as delay") << "lineEdit_addMs"
                                         << "1.5" << true;
    QTest::newRow("a negative x") << "lineEdit_addX"
                                  << "-20" << false;
    QTest::newRow("any note") << "lineEdit_addBacks"
                              << "1.5" << false;
}

// The field turns the table's pink while its text is no whole number, and back once it is.
void TestEntryFields::fieldsMarkWhatReadsAsZeroAsItIsTyped()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, marked);
    auto *entry = window->findChild<QLineEdit *>(field);
    const QColor plain = fieldColor(entry);
    const QColor pink(255, 214, 214);
    QVERIFY(plain != pink);

    QVERIFY(typeInto(entry, text));
    QCOMPARE(fieldColor(entry) == pink, marked);
    QCOMPARE(entry->toolTip().contains(QStringLiteral("读作 0")), marked);
    QVERIFY(typeInto(entry, QStringLiteral("640")));
    QCOMPARE(fieldColor(entry), plain);
}

void TestEntryFields::startRefusesRowsThatReadAsZero_data()
{
    QTest::addColumn<QString>("field"); // typed into before the second Add
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("importedLine"); // or imported before the first Add
    QTest::addColumn<int>("column");
    QTest::newRow("a typo in x") << "lineEdit_addX"
                                 << "12a" << QString() << 0;
    QTest::newRow("a fraction as delay") << "lineEdit_addMs"
                                         << "1.5" << QString() << 2;
    QTest::newRow("a spreadsheet's header line") << QString() << QString() << "x,y,delay,note\n"
                                                 << 0;
}

// Start clicks nothing while a row holds an x, y or delay that reads as 0: it names the row and
// selects it. Once the row says a number, Start clicks.
void TestEntryFields::startRefusesRowsThatReadAsZero()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, importedLine);
    QFETCH(int, column);
    auto *table = child<QTableWidget>("tableWidget_Note");
    auto *add = child<QPushButton>("pushButton_4");
    int faultyRow = 1;
    if (!importedLine.isEmpty()) {
        QFile file(workDir->filePath("header.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(importedLine.toUtf8());
        file.close();
        // Import tells of the line it read as zeros; the user takes note.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->accept();
        });
        answer.start(100);
        QVERIFY(window->importPoints(file.fileName()));
        faultyRow = 0;
    }
    QVERIFY(clickOn(add));
    if (!field.isEmpty()) {
        QVERIFY(typeInto(window->findChild<QLineEdit *>(field), text));
        QVERIFY(clickOn(add));
    }
    QVERIFY(typeInto(window->findChild<QLineEdit *>(field.isEmpty() ? "lineEdit_addX" : field),
                     QStringLiteral("7")));
    QVERIFY(clickOn(add));
    QCOMPARE(table->rowCount(), 3);
    table->clearSelection();

    QVERIFY(clickOn(child<QPushButton>("pushButton_6")));
    const QString refusal = child<QLabel>("label_record")->text();
    QVERIFY2(refusal.contains(QStringLiteral("不能启动")) &&
                 refusal.contains(QStringLiteral("（第 %1 行）").arg(faultyRow + 1)),
             qPrintable(refusal));
    const QList<QTableWidgetSelectionRange> selected = table->selectedRanges();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().topRow(), faultyRow);
    QCOMPARE(selected.first().bottomRow(), faultyRow);
    QTest::qWait(300); // a run's first click comes at once
    QCOMPARE(mouse->clickCount(), 0);

    if (importedLine.isEmpty()) {
        table->item(faultyRow, column)->setText(QStringLiteral("9"));
    } else {
        for (int each = 0; each < 3; ++each)
            table->item(faultyRow, each)->setText(QStringLiteral("9"));
    }
    QVERIFY(clickOn(child<QPushButton>("pushButton_6")));
    QTRY_VERIFY(mouse->clickCount() > 0);
    QVERIFY(clickOn(child<QPushButton>("pushButton_7")));
}

// Typing into the read-out changes nothing; it is no entry field.
void TestEntryFields::readOutTakesNoTyping()
{
    auto *x = child<QLineEdit>("lineEdit_x");
    QVERIFY(x->isReadOnly());
    QVERIFY(clickOn(x));
    const QString shown = x->text();
    QVERIFY(server->xdotool({"type", "--delay", "20", "9"}));
    QTest::qWait(200);
    QCOMPARE(x->text(), shown);
}

// A program that warps the pointer (xdotool mousemove does, with XWarpPointer, which no device
// reports) moves the read-out too, also after it has come to rest.
void TestEntryFields::readOutFollowsAWarpedPointer()
{
    Widget *shown = window.get();
    const std::unique_ptr<PointerMotionWatch> motion =
        watchPointerMotion([shown] { shown->pointerMoved(); });
    QVERIFY(motion);
    window->followPointerMotion();
    auto *x = child<QLineEdit>("lineEdit_x");
    auto *y = child<QLineEdit>("lineEdit_y");
    for (const QPoint place : {QPoint(900, 700), QPoint(901, 702), QPoint(20, 30)}) {
        QTest::qWait(300); // the read-out rests with the pointer
        QVERIFY(server->xdotool(
            {"mousemove", "--sync", QString::number(place.x()), QString::number(place.y())}));
        QTRY_COMPARE(x->text(), QString::number(place.x()));
        QTRY_COMPARE(y->text(), QString::number(place.y()));
    }
}

int main(int argc, char *argv[])
{
    return testOnPrivateXvfb<TestEntryFields>(argc, argv, &server);
}

#include "tst_entryfields.moc"

#include "widget.h"

#include "desktopscreens.h"
#include "pointfile/pointfile.h"
#include "ui_widget.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

const QString exitFile = QStringLiteral("./tempPoint.txt");
const QString title = QStringLiteral("鼠标连点器");

void showNumber(QLineEdit *field, int number)
{
    // Setting an unchanged text would still repaint the field fifty times a second.
    const QString text = QString::number(number);
    if (field->text() != text)
        field->setText(text);
}

} // namespace

Widget::Widget(Mouse &mouse, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::Widget>()), runner(pointList, mouse)
{
    ui->setupUi(this);
    setWindowTitle(title);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        screenRect = screen->geometry();
    desktop = desktopLayoutOfScreens();
    runner.setDesktopLayout(desktop);
    watchScreens(this, [this] {
        desktop = desktopLayoutOfScreens();
        runner.setDesktopLayout(desktop);
    });

    posTimer = new QTimer(this);
    posTimer->setInterval(20);
    connect(posTimer, &QTimer::timeout, this, &Widget::showCursorPosition);
    posTimer->start();

    QTableWidget *table = ui->tableWidget_Note;
    table->setRowCount(0);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({QStringLiteral("x坐标"), QStringLiteral("y坐标"),
                                      QStringLiteral("延时"), QStringLiteral("备注")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    connect(table, &QTableWidget::itemChanged, this, &Widget::on_tableWidget_itemChanged);
}

Widget::~Widget()
{
    // An edit still open in a cell counts, as leaving the cell would have made it count. After
    // that nothing from the table may reach this window: its members go before QWidget's
    // teardown hides the table, which would commit an editor again.
    commitOpenEdit();
    ui->tableWidget_Note->disconnect(this);
    runner.stop();
    stopRecording(); // what was recorded so far is kept
    QString error;
    if (!PointFile::write(exitFile, pointList.points(), &error))
        qWarning().noquote()
            << QStringLiteral("Could not save the point list to %1: %2").arg(exitFile, error);
}

bool Widget::exportPoints(const QString &path)
{
    QString error;
    if (PointFile::write(path, pointList.points(), &error))
        return true;
    QMessageBox::warning(
        this, QStringLiteral("导出失败"),
        QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

bool Widget::importPoints(const QString &path)
{
    QString error;
    const std::optional<QList<ClickPoint>> points = PointFile::read(path, screenRect, &error);
    if (!points) {
        QMessageBox::warning(
            this, QStringLiteral("导入失败"),
            QStringLiteral("无法读取 %1：%2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    appendPoints(*points);
    return true;
}

void Widget::appendPoints(const QList<ClickPoint> &points)
{
    QList<QStringList> rows;
    rows.reserve(points.size());
    for (const ClickPoint &point : points)
        rows.append({QString::number(point.x), QString::number(point.y), QString::number(point.ms),
                     point.note});
    appendRows(rows);
    pointList.append(points);
}

void Widget::setClickRecorder(ClickRecorderFactory factory)
{
    recorderFactory = std::move(factory);
}

void Widget::hotkeyPressed(Hotkey key)
{
    if (key == Hotkey::StopRuns) {
        on_pushButton_7_clicked();
        return;
    }
    if (key == Hotkey::Record) {
        on_pushButton_record_clicked();
        return;
    }
    const QPoint position = QCursor::pos();
    ui->lineEdit_addX->setText(QString::number(position.x()));
    ui->lineEdit_addY->setText(QString::number(position.y()));
    on_pushButton_4_clicked();
}

void Widget::showHotkeys(const QStringList &unavailable)
{
    const QString notAvailable = unavailable.isEmpty() ? QString()
                                                       : QStringLiteral("\n不可用的热键：") +
                                                             unavailable.join(QStringLiteral("；"));
    ui->pushButton_6->setToolTip(QStringLiteral("开始点击；在任何窗口中按 F8 停止") + notAvailable);
    ui->pushButton_7->setToolTip(QStringLiteral("停止所有点击（F8，在任何窗口中可用）") +
                                 notAvailable);
    ui->pushButton_4->setToolTip(
        QStringLiteral("添加输入的点；在任何窗口中按 F7 添加鼠标当前的位置") + notAvailable);
    ui->pushButton_record->setToolTip(
        QStringLiteral("录制在其他窗口中的点击，连同点击之间的间隔；F6 开始或结束，"
                       "在任何窗口中可用") +
        notAvailable);
}

void Widget::followPointerMotion()
{
    readOutFollowsMotion = true;
}

void Widget::pointerMoved()
{
    if (motionQueued.exchange(true))
        return; // one on its way is enough: the read-out looks at the pointer itself
    QMetaObject::invokeMethod(
        this,
        [this] {
            motionQueued = false;
            if (!posTimer->isActive() && !isMinimized())
                resumeReadOut();
        },
        Qt::QueuedConnection);
}

void Widget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            posTimer->stop();
        else if (!posTimer->isActive())
            resumeReadOut();
    }
    QWidget::changeEvent(event);
}

void Widget::resumeReadOut()
{
    showCursorPosition();
    posTimer->start();
}

void Widget::on_pushButton_4_clicked()
{
    const QString x = ui->lineEdit_addX->text();
    const QString y = ui->lineEdit_addY->text();
    const QString ms = ui->lineEdit_addMs->text();
    const QString note = ui->lineEdit_addBacks->text();
    appendRows({{x, y, ms, note}});
    pointList.append(ClickPoint::fromTexts(x, y, ms, note, screenRect));
}

void Widget::on_pushButton_5_clicked()
{
    pointList.clear();
    ui->tableWidget_Note->setRowCount(0);
}

void Widget::on_pushButton_6_clicked()
{
    // The run's own clicks would be recorded as the user's.
    if (recording) {
        tellRecording(QStringLiteral("正在录制，不能启动：请先结束录制（F6）。"));
        return;
    }
    runner.start();
}

void Widget::on_pushButton_7_clicked()
{
    runner.stop();
    stopRecording();
}

void Widget::on_pushButton_save_clicked()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"),
                                                      QStringLiteral("."), QStringLiteral("*.txt"));
    if (!path.isEmpty())
        exportPoints(path);
}

void Widget::on_pushButton_import_clicked()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开"),
                                                      QStringLiteral("."), QStringLiteral("*.txt"));
    if (!path.isEmpty())
        importPoints(path);
}

void Widget::on_pushButton_record_clicked()
{
    if (recording)
        stopRecording();
    else
        startRecording();
}

void Widget::startRecording()
{
    if (runner.clicking()) {
        tellRecording(QStringLiteral("正在点击，不能录制：请先停止（F8）。"));
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(pressesMutex);
        receivedPresses.clear();
    }
    std::string error = "this build cannot watch clicks";
    if (recorderFactory) {
        recorder = recorderFactory(
            [this](const RecordedPress &press) {
                const auto received = Recording::Clock::now();
                const std::lock_guard<std::mutex> lock(pressesMutex);
                receivedPresses.push_back({press, received});
                if (receivedPresses.size() == 1) // later ones go with this one
                    QMetaObject::invokeMethod(
                        this, [this] { takeRecordedPresses(); }, Qt::QueuedConnection);
            },
            error);
    }
    if (!recorder) {
        const QString reason = QString::fromStdString(error);
        ui->pushButton_record->setToolTip(QStringLiteral("无法录制：") + reason);
        tellRecording(QStringLiteral("无法录制点击：%1。请逐个添加点：输入坐标后按“添加”，"
                                     "或把鼠标移到目标上按 F7。")
                          .arg(reason));
        return;
    }
    recording.emplace(desktop);
    showRecordingState();
}

void Widget::stopRecording()
{
    if (!recording)
        return;
    const auto ended = Recording::Clock::now();
    recorder.reset();
    takeRecordedPresses(); // those made before the end that had not come through yet
    const QList<ClickPoint> points =
        recording->points(ended, ui->lineEdit_addBacks->text(), screenRect);
    recording.reset();
    if (!points.isEmpty())
        appendPoints(points);
    showRecordingState();
}

void Widget::takeRecordedPresses()
{
    std::vector<ReceivedPress> presses;
    {
        const std::lock_guard<std::mutex> lock(pressesMutex);
        presses.swap(receivedPresses);
    }
    if (!recording)
        return;
    for (const ReceivedPress &received : presses) {
        // A click on this program's windows is the user working the program, such as pressing
        // Record to end the recording.
        if (!ownWindowAt(recording->desktopPosition(received.press)))
            recording->add(received.press, received.received);
    }
    showRecordingState();
}

bool Widget::ownWindowAt(QPoint position) const
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [position](const QWidget *window) {
        return window->isVisible() && window->frameGeometry().contains(position);
    });
}

void Widget::showRecordingState()
{
    if (recording) {
        const int count = recording->count();
        ui->pushButton_record->setText(QStringLiteral("停止录制 (%1)").arg(count));
        // The title shows in the task bar, where the user looks while clicking elsewhere.
        setWindowTitle(QStringLiteral("%1 - 正在录制 (%2)").arg(title).arg(count));
        tellRecording(QStringLiteral("正在录制：已录下 %1 次点击。按 F6、停止或 F8 结束；"
                                     "在本窗口中的点击不录制。")
                          .arg(count));
    } else {
        ui->pushButton_record->setText(QCoreApplication::translate("Widget", "录制"));
        setWindowTitle(title);
        tellRecording(QString());
    }
}

void Widget::tellRecording(const QString &text)
{
    ui->label_record->setText(text);
}

void Widget::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    // The edited item's own cell: when an edit is committed by clicking another cell, the
    // table's current cell has already moved on.
    const int column = item->column();
    const QString text = item->text();
    pointList.edit(item->row(), [&](ClickPoint &point) {
        switch (column) {
        case 0:
            point.setX(numberFromText(text), screenRect);
            break;
        case 1:
            point.setY(numberFromText(text), screenRect);
            break;
        case 2:
            point.ms = numberFromText(text);
            break;
        case 3:
            point.note = text;
            break;
        }
    });
}

void Widget::showCursorPosition()
{
    const QPoint position = QCursor::pos();
    showNumber(ui->lineEdit_x, position.x());
    showNumber(ui->lineEdit_y, position.y());
    // A resting pointer wakes nothing until it moves again.
    if (readOutFollowsMotion && position == shownPosition)
        posTimer->stop();
    shownPosition = position;
}

void Widget::commitOpenEdit()
{
    QTableWidget *table = ui->tableWidget_Note;
    QAbstractItemDelegate *delegate = table->itemDelegate();
    // Editors are children of the viewport; the table takes a commit only from its own editors
    // and ignores any other widget.
    const QList<QWidget *> editors =
        table->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors)
        emit delegate->commitData(editor);
}

void Widget::appendRows(const QList<QStringList> &rows)
{
    QTableWidget *table = ui->tableWidget_Note;
    // Filling cells is not a user's edit: keep it away from the edit handler.
    const QSignalBlocker blocker(table);
    int row = table->rowCount();
    table->setRowCount(row + rows.size());
    for (const QStringList &texts : rows) {
        for (int column = 0; column < texts.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(texts.at(column)));
        ++row;
    }
}

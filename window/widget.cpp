// SPDX-License-Identifier: MIT
#include "widget.h"

#include "platform/windowstack.h"
#include "pointfile/pointfile.h"
#include "run/recorder.h"
#include "session/clicksession.h"
#include "session/desktopscreens.h"
#include "trayicon.h"
#include "ui_widget.h"
#include "window/keys/hotkeyhints.h"
#include "window/keys/keybindings.h"
#include "window/keys/keysdialog.h"
#include "window/list/columnheader.h"
#include "window/list/filechoice.h"
#include "window/list/importreport.h"
#include "window/list/listautosave.h"
#include "window/list/listeditor.h"
#include "window/list/pointcelldelegate.h"
#include "window/list/pointtable.h"
#include "window/list/unreadnumberfield.h"
#include "window/pick/positionreadout.h"
#include "window/runs/activity.h"
#include "window/runs/handstop.h"
#include "window/runs/ownwindows.h"
#include "window/runs/permissionnotice.h"
#include "window/runs/remainingtext.h"
#include "window/runs/rundisplay.h"
#include "window/runs/runoptionspanel.h"
#include "window/runs/unreadrows.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const QString exitFile = QStringLiteral("./tempPoint.txt");

// A click on this program's windows is the user working the program, such as pressing Record to
// end the recording.
bool ownWindowAt(QPoint position)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [position](const QWidget *window) {
        return window->isVisible() && window->frameGeometry().contains(position);
    });
}

} // namespace

Widget::Widget(ClickSession &session, QWidget *parent) : Widget(session, nullptr, parent) {}

Widget::Widget(Mouse &mouse, QWidget *parent)
    : Widget(std::make_unique<ClickSession>(mouse), parent)
{}

Widget::Widget(std::unique_ptr<ClickSession> &&ownSession, QWidget *parent)
    : Widget(*ownSession, std::move(ownSession), parent)
{}

Widget::Widget(ClickSession &session, std::unique_ptr<ClickSession> &&ownSession, QWidget *parent)
    : QWidget(parent), ownSession(std::move(ownSession)), session(session),
      ui(std::make_unique<Ui::Widget>()),
      refusals(std::make_unique<ActivityRefusals>(session.control())),
      handStop(std::make_unique<HandStop>([this] { stopRunsByHand(); })),
      positionOnlyOverWindow(toolkitOnWayland())
{
    ui->setupUi(this);
    setAcceptDrops(true);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        screenRect = screen->geometry();

    for (QLineEdit *field : {ui->lineEdit_addX, ui->lineEdit_addY, ui->lineEdit_addMs})
        UnreadNumberField::watch(field);

    readOut = new PositionReadOut(this, ui->lineEdit_x, ui->lineEdit_y, positionOnlyOverWindow);

    QTableWidget *table = ui->tableWidget_Note;
    ColumnHeader::replace(table);
    table->setRowCount(0);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({tr("x坐标"), tr("y坐标"), tr("延时"), tr("备注")});

    PointList &list = session.list();
    auto *cells = new PointCellDelegate(table);
    table->setItemDelegate(cells);
    pointTable = new PointTable(table, list, screenRect, this);
    listEditor = new ListEditor(this, table, *pointTable, cells);
    runDisplay = new RunDisplay(session.runner(), list, ui->label_runStatus, table, cells, this);
    autosave = new ListAutosave(exitFile, list, this);
    setWindowTitle(title());
    connect(pointTable, &PointTable::changed, autosave, &ListAutosave::schedule);
    connect(pointTable, &PointTable::changed, runDisplay, &RunDisplay::refresh);
    connect(autosave, &ListAutosave::failureChanged, this, &Widget::showSaveFailure);
    ui->label_saveNotice->hide();

    connect(table, &QTableWidget::itemChanged, this, &Widget::on_tableWidget_itemChanged);

    // Below the read-out: what the mouse can reach, and whether clicks are allowed yet.
    auto *status = new QLabel(this);
    status->setObjectName(QStringLiteral("label_status"));
    status->setWordWrap(true);
    ui->gridLayout_2->addWidget(status, ui->gridLayout_2->rowCount(), 0, 1, 2);
    permission = new PermissionNotice(session.control(), session.mouse(), status, this);
    ownWindows = new OwnWindows(session, this);
    remainingTimer = new QTimer(this);
    remainingTimer->setInterval(250);
    connect(remainingTimer, &QTimer::timeout, this, &Widget::showRemaining);
    connect(&session.control(), &RunControl::runsBegun, this, [this] {
        ownWindows->publish(); // the monitors were read again
        runDisplay->refresh();
        showRemaining();
        showTrayState();
    });

    recorder = new Recorder(ownWindowAt, this);
    connect(recorder, &Recorder::counted, this, &Widget::showRecordingState);

    ui->widget_options->foldWith(ui->toolButton_options);
    // Here, as a button's text sets its shortcut anew.
    ui->toolButton_pick->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ui->toolButton_pickMany->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));

    // Also where the desktop has no tray yet: the icon shows once one comes.
    tray = new TrayIcon(this);
    connect(tray, &TrayIcon::startChosen, this, &Widget::on_pushButton_6_clicked);
    connect(tray, &TrayIcon::stopChosen, this, &Widget::on_pushButton_7_clicked);
    connect(tray, &TrayIcon::recordChosen, this, &Widget::on_pushButton_record_clicked);
    // A run that has ended has nothing left: not even until the countdown looks again.
    connect(runDisplay, &RunDisplay::statusChanged, this, &Widget::showRemaining);
    connect(runDisplay, &RunDisplay::statusChanged, this, &Widget::endHandWatchWithRuns);
    connect(&session.control(), &RunControl::runsStopped, this, [this] { handStop->disarm(); });
}

Widget::~Widget()
{
    // An edit still open in a cell counts, as leaving the cell would have made it count. After
    // that nothing from the table may reach this window: its members go before QWidget's
    // teardown hides the table, which would commit an editor again.
    commitOpenEdit();
    ui->tableWidget_Note->disconnect(this);
    handStop->disarm(); // nothing more comes from its thread
    session.control().disconnect(this);
    session.control().stopAll();
    delete ownWindows; // while the session is there to be told
    // The session may outlive the window, whose run display listens to the runner.
    session.runner().setProgressListener({});
    stopRecording(); // what was recorded so far is kept
    autosave->saveNow();
}

QString Widget::title() const
{
    // Another window has the usual exit file: this one names its own, where its list is kept.
    if (autosave->besideTheUsual())
        return tr("%1 - %2").arg(tr("鼠标连点器"), QFileInfo(autosave->path()).fileName());
    return tr("鼠标连点器");
}

QVector<ClickPoint> Widget::points() const
{
    return session.list().points();
}

bool Widget::exportPoints(const QString &path)
{
    QString error;
    const QVector<ClickPoint> points = session.list().points();
    if (PointFile::write(path, points, &error)) {
        tell(tr("已导出 %n 个点到 %1", nullptr, points.size())
                 .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        return true;
    }
    QMessageBox::warning(this, tr("导出失败"),
                         tr("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

bool Widget::importPoints(const QString &path)
{
    QString error;
    const std::optional<PointFile::Contents> contents =
        PointFile::readContents(path, screenRect, &error);
    if (!contents) {
        QMessageBox::warning(this, tr("导入失败"),
                             tr("无法读取 %1：%2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    if (!contents->isPointFile()) {
        QMessageBox::warning(this, tr("导入失败"), notAPointFileText(path));
        return false;
    }
    listEditor->append(PointTable::fromFile(*contents), tr("导入"));
    if (contents->faultyLineCount > 0)
        QMessageBox::warning(this, tr("导入"), faultyLinesText(path, *contents));
    return true;
}

void Widget::appendPoints(const QVector<ClickPoint> &points, const QString &action)
{
    listEditor->append(PointTable::fromPoints(points), action);
}

bool Widget::isRecording() const
{
    return recorder->isRecording();
}

void Widget::setClickRecorder(ClickRecorderFactory factory)
{
    recorder->setFactory(std::move(factory));
}

void Widget::setWindowStack(std::unique_ptr<WindowStack> stack)
{
    ownWindows->tellWhatCoversThem(std::move(stack));
}

void Widget::setHandMotionWatch(HandMotionWatching watching, HandMotionSupport support)
{
    handStop->setWatching(std::move(watching));
    if (support == HandMotionSupport::HiddenByWayland)
        ui->widget_options->disableStopOnMove(tr(
            "在 Wayland 上，桌面不让程序看到鼠标在其他窗口上的移动，无法得知是否亲手移动了鼠标"));
    else if (support == HandMotionSupport::NoInputExtension)
        ui->widget_options->disableStopOnMove(
            tr("X 服务器没有 XInput 2.2 扩展，无法分辨亲手的移动与程序的移动"));
}

// The runner stops here and now, whatever the window is busy with, so no click comes after; the
// window then does what Stop does, in its own thread.
void Widget::stopRunsByHand()
{
    session.runner().stop();
    QMetaObject::invokeMethod(
        this, [this] { hotkeyPressed(Hotkey::StopRuns); }, Qt::QueuedConnection);
}

// Runs may also end by their options.
void Widget::endHandWatchWithRuns()
{
    const Activity now = session.control().current();
    if (now != Activity::Running && now != Activity::AskingPermission)
        handStop->disarm();
}

void Widget::hotkeyPressed(Hotkey key)
{
    if (key == Hotkey::StartStop) {
        const Activity now = session.control().current();
        if (now == Activity::Running || now == Activity::AskingPermission)
            on_pushButton_7_clicked();
        else
            on_pushButton_6_clicked();
        return;
    }
    if (key == Hotkey::StopRuns) {
        on_pushButton_7_clicked();
        return;
    }
    if (key == Hotkey::Record) {
        on_pushButton_record_clicked();
        return;
    }
    if (positionOnlyOverWindow && !underMouse()) {
        // The toolkit does not know where the pointer is: no stale point, but the overlay, which
        // sees it.
        startPicking();
        return;
    }
    const QPoint position = QCursor::pos();
    ui->lineEdit_addX->setText(QString::number(position.x()));
    ui->lineEdit_addY->setText(QString::number(position.y()));
    on_pushButton_4_clicked();
}

void Widget::showHotkeys(const QList<HotkeyAvailability> &hotkeys)
{
    hotkeysShown = hotkeys;
    refusals->nameKeys(hotkeys);
    if (recorder->isRecording())
        showRecordingState();
    HotkeyHints::show({ui->pushButton_6, ui->pushButton_7, ui->pushButton_4, ui->pushButton_record},
                      hotkeys, positionOnlyOverWindow);
}

QList<HotkeyAvailability> Widget::bindHotkeys(HotkeyListening listening,
                                              std::function<bool()> anotherWindowRuns)
{
    delete hotkeyBinder;
    hotkeyBinder = new HotkeyBinder(std::move(listening), std::move(anotherWindowRuns), this);
    connect(hotkeyBinder, &HotkeyBinder::pressed, this, &Widget::hotkeyPressed);
    connect(hotkeyBinder, &HotkeyBinder::changed, this, &Widget::showBoundHotkeys);
    showBoundHotkeys();
    return hotkeysShown;
}

void Widget::bindDesktopShortcuts(DesktopShortcutListening listening,
                                  std::function<void(const QList<HotkeyAvailability> &)> answered)
{
    delete hotkeyBinder;
    hotkeyBinder = new HotkeyBinder(std::move(listening), this);
    connect(hotkeyBinder, &HotkeyBinder::pressed, this, &Widget::hotkeyPressed);
    connect(hotkeyBinder, &HotkeyBinder::changed, this, &Widget::showBoundHotkeys);
    connect(hotkeyBinder, &HotkeyBinder::desktopHasAnswered, this,
            [this, answered = std::move(answered)] { answered(hotkeysShown); });
    showBoundHotkeys();
}

QList<HotkeyAvailability> Widget::retakeHotkeys()
{
    if (hotkeyBinder)
        hotkeyBinder->retakeUnavailable();
    return hotkeysShown;
}

void Widget::releaseHotkeys()
{
    delete hotkeyBinder;
    hotkeyBinder = nullptr;
}

void Widget::showBoundHotkeys()
{
    showHotkeys(hotkeyAvailability(hotkeyBinder->unavailable(), hotkeyBinder->keyNames()));
}

void Widget::on_pushButton_keys_clicked()
{
    auto *dialog = hotkeyBinder && !hotkeyBinder->desktopBinds()
                       ? new KeysDialog(*hotkeyBinder, this)
                       : new KeysDialog(hotkeysShown, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void Widget::followPointerMotion()
{
    readOut->followPointerMotion();
}

void Widget::pointerMoved()
{
    readOut->pointerMoved();
}

void Widget::dragEnterEvent(QDragEnterEvent *event)
{
    acceptLocalFiles(event);
}

void Widget::dragMoveEvent(QDragMoveEvent *event)
{
    acceptLocalFiles(event);
}

void Widget::dropEvent(QDropEvent *event)
{
    const QStringList files = acceptLocalFiles(event);
    if (files.isEmpty())
        return;
    // Once the drop is over: a warning box must not keep the file manager waiting.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            for (const QString &file : files)
                importPoints(file);
        },
        Qt::QueuedConnection);
}

void Widget::on_pushButton_4_clicked()
{
    listEditor->append(
        pointTable->fromTexts({{ui->lineEdit_addX->text(), ui->lineEdit_addY->text(),
                                ui->lineEdit_addMs->text(), ui->lineEdit_addBacks->text()}}),
        tr("添加"));
}

void Widget::on_pushButton_5_clicked()
{
    listEditor->clear();
}

void Widget::on_pushButton_6_clicked()
{
    if (const UnreadRows unread = unreadRows(pointTable->texts()); unread.count > 0) {
        pointTable->selectRows({unread.first.first()});
        ui->tableWidget_Note->scrollTo(ui->tableWidget_Note->currentIndex());
        tell(unread.refusal());
        return;
    }
    if (const QString refusal = unreadPointerDelayRefusal(ui->lineEdit_addMs->text());
        !refusal.isEmpty() && pointTable->rowCount() == 0 &&
        runOptions().place == RunOptions::Place::Pointer) {
        tell(refusal);
        return;
    }
    const RunOptions options = runOptions();
    // Watching before the first click, so that a hand moving as the run begins counts.
    const bool watchedAlready = handStop->armed();
    if (std::string why; options.stopOnMove && !handStop->arm(why)) {
        tell(tr("无法启动：无法得知是否亲手移动了鼠标（%1）").arg(QString::fromStdString(why)));
        return;
    }
    if (const RunControl::Refusal refusal = session.control().start(options);
        refusal != RunControl::Refusal::None) {
        if (!watchedAlready)
            handStop->disarm();
        tell(refusals->startRefusal(refusal));
        return;
    }
    tell(QString()); // what refused an earlier Start holds no more
    runDisplay->refresh();
    showTrayState();
}

void Widget::on_pushButton_7_clicked()
{
    session.control().stopAll();
    stopRecording();
    runDisplay->refresh();
    showRemaining();
}

void Widget::on_pushButton_save_clicked()
{
    const QString path = askExportFile(this, fileFolder);
    if (path.isEmpty())
        return;
    fileFolder = QFileInfo(path).absolutePath();
    exportPoints(path);
}

void Widget::on_pushButton_import_clicked()
{
    const QString path = askImportFile(this, fileFolder);
    if (path.isEmpty())
        return;
    fileFolder = QFileInfo(path).absolutePath();
    importPoints(path);
}

void Widget::on_pushButton_record_clicked()
{
    if (recorder->isRecording())
        stopRecording();
    else
        startRecording();
}

void Widget::on_toolButton_pick_clicked()
{
    startPicking();
}

void Widget::on_toolButton_pickMany_clicked()
{
    pick(PickOverlay::Picks::Many);
}

void Widget::startPicking()
{
    pick(PickOverlay::Picks::One);
}

void Widget::pick(PickOverlay::Picks picks)
{
    if (pickOverlay)
        return;
    if (const QString refusal = refusals->refusal(ActivityRefusals::Request::Pick);
        !refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    tell(QString());
    pickOverlay = new PickOverlay(picks, this);
    session.control().begin(Activity::Picking);
    connect(pickOverlay, &PickOverlay::hovered, readOut, &PositionReadOut::show);
    connect(pickOverlay, &PickOverlay::picked, this, [this](QPoint position) {
        ui->lineEdit_addX->setText(QString::number(position.x()));
        ui->lineEdit_addY->setText(QString::number(position.y()));
        if (pickOverlay->picks() == PickOverlay::Picks::Many)
            on_pushButton_4_clicked();
    });
    connect(pickOverlay, &PickOverlay::finished, this, [this] {
        pickOverlay->deleteLater();
        pickOverlay = nullptr;
        session.control().end(Activity::Picking);
        activateWindow();
        readOut->resume();
    });
    readOut->pause(); // the overlay tells where the pointer is
    pickOverlay->show();
}

void Widget::startRecording()
{
    if (const QString refusal = refusals->refusal(ActivityRefusals::Request::Record);
        !refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    QString why;
    if (!recorder->start(session.desktop(), why)) {
        ui->pushButton_record->setToolTip(tr("无法录制：") + why);
        const QString capture = workingKey(hotkeysShown, Hotkey::CapturePointer);
        tell(capture.isEmpty() ? tr("无法录制点击：%1。请逐个添加点：输入坐标后按“添加”。").arg(why)
                               : tr("无法录制点击：%1。请逐个添加点：输入坐标后按“添加”，"
                                    "或把鼠标移到目标上按 %2。")
                                     .arg(why, capture));
        return;
    }
    session.control().begin(Activity::Recording);
    showRecordingState();
}

void Widget::stopRecording()
{
    if (!recorder->isRecording())
        return;
    const QVector<ClickPoint> points = recorder->stop(ui->lineEdit_addBacks->text(), screenRect);
    session.control().end(Activity::Recording);
    if (!points.isEmpty())
        appendPoints(points, tr("录制"));
    showRecordingState();
}

void Widget::showRecordingState()
{
    if (recorder->isRecording()) {
        const int count = recorder->count();
        ui->pushButton_record->setText(tr("停止录制 (%1)").arg(count));
        // The title shows in the task bar, where the user looks while clicking elsewhere.
        setWindowTitle(tr("%1 - 正在录制 (%2)").arg(title()).arg(count));
        tell(tr("正在录制：已录下 %1 次点击。%2；在本窗口中的点击不录制。")
                 .arg(count)
                 .arg(recordingEnds()));
    } else {
        ui->pushButton_record->setText(tr("录制"));
        setWindowTitle(title());
        tell(QString());
    }
    showTrayState();
}

void Widget::showTrayState()
{
    QString progress = ui->label_runStatus->text();
    if (!ui->label_remaining->text().isEmpty())
        progress += QLatin1Char('\n') + ui->label_remaining->text();
    tray->show(session.control().current(), progress);
}

// What ends the recording: the Stop button, and the Record and Stop keys where they work.
QString Widget::recordingEnds() const
{
    const QString record = workingKey(hotkeysShown, Hotkey::Record);
    const QString stop = workingKey(hotkeysShown, Hotkey::StopRuns);
    if (!record.isEmpty() && !stop.isEmpty())
        return tr("按 %1、停止或 %2 结束").arg(record, stop);
    if (!record.isEmpty())
        return tr("按 %1 或停止结束").arg(record);
    if (!stop.isEmpty())
        return tr("按停止或 %1 结束").arg(stop);
    return tr("按停止结束");
}

void Widget::tell(const QString &text)
{
    ui->label_record->setText(text);
}

void Widget::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    listEditor->cellChanged(item);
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

void Widget::showSaveFailure(const QString &notice)
{
    ui->label_saveNotice->setText(notice);
    ui->label_saveNotice->setVisible(!notice.isEmpty());
}

RunOptions Widget::runOptions() const
{
    RunOptions options = ui->widget_options->runOptions();
    // Where the pointer is, an empty list clicks with the delay of the field that adds points.
    if (options.place == RunOptions::Place::Pointer)
        options.pointerDelay = std::chrono::milliseconds(ui->lineEdit_addMs->text().toInt());
    return options;
}

// What is left of the latest run, until no run is going.
void Widget::showRemaining()
{
    const std::optional<RunRemaining> remaining = session.runner().remaining();
    ui->label_remaining->setText(remainingText(remaining));
    showTrayState();
    // Looks again while there is something to count down; a run without an end keeps its text
    // until the Stop, which calls this again.
    if (remaining && (remaining->rounds || remaining->time))
        remainingTimer->start();
    else
        remainingTimer->stop();
}

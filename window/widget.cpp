// SPDX-License-Identifier: MIT
#include "widget.h"

#include "desktopscreens.h"
#include "filechoice.h"
#include "importreport.h"
#include "keybindings.h"
#include "keysdialog.h"
#include "listautosave.h"
#include "listeditor.h"
#include "pointcelldelegate.h"
#include "pointfile/pointfile.h"
#include "pointtable.h"
#include "remainingtext.h"
#include "rundisplay.h"
#include "runstarter.h"
#include "trayicon.h"
#include "ui_widget.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

const QString exitFile = QStringLiteral("./tempPoint.txt");
QString title()
{
    return Widget::tr("鼠标连点器");
}

// The end choices of comboBox_end, in its order.
enum EndChoice { UntilStopped, AfterRounds, AfterDuration };
// The choices of comboBox_place, in its order.
enum PlaceChoice { ListedPoints, AtPointer };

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
    setWindowTitle(title());
    setAcceptDrops(true);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        screenRect = screen->geometry();
    desktop = desktopLayoutFor(mouse);
    runner.setDesktopLayout(desktop);
    watchScreens(this, [this, &mouse] {
        desktop = desktopLayoutFor(mouse);
        runner.setDesktopLayout(desktop);
    });

    posTimer = new QTimer(this);
    posTimer->setInterval(20);
    connect(posTimer, &QTimer::timeout, this, &Widget::showCursorPosition);
    posTimer->start();

    QTableWidget *table = ui->tableWidget_Note;
    table->setRowCount(0);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({tr("x坐标"), tr("y坐标"), tr("延时"), tr("备注")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto *cells = new PointCellDelegate(table);
    table->setItemDelegate(cells);
    pointTable = new PointTable(table, pointList, screenRect, this);
    listEditor = new ListEditor(this, table, *pointTable, cells);
    runDisplay = new RunDisplay(runner, pointList, ui->label_runStatus, table, cells, this);
    autosave = new ListAutosave(exitFile, pointList, this);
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
    starter = new RunStarter(mouse, runner, status, this);
    connect(starter, &RunStarter::runsBegun, this, [this] {
        showRemaining();
        showTrayState();
    });
    positionOnlyOverWindow = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));

    setUpRunOptions();
    // Here, as a button's text sets its shortcut anew.
    ui->toolButton_pick->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ui->toolButton_pickMany->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // The controls added last come last in the focus chain, whatever their place on the form.
    setTabOrder(ui->pushButton_keys, ui->comboBox_place);

    // Also where the desktop has no tray yet: the icon shows once one comes.
    tray = new TrayIcon(this);
    connect(tray, &TrayIcon::startStopChosen, this, [this] { hotkeyPressed(Hotkey::StartStop); });
    connect(tray, &TrayIcon::recordChosen, this, &Widget::on_pushButton_record_clicked);
    connect(runDisplay, &RunDisplay::statusChanged, this, &Widget::showTrayState);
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
    autosave->saveNow();
}

bool Widget::exportPoints(const QString &path)
{
    QString error;
    if (PointFile::write(path, pointList.points(), &error))
        return true;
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

void Widget::appendPoints(const QList<ClickPoint> &points, const QString &action)
{
    listEditor->append(PointTable::fromPoints(points), action);
}

void Widget::setClickRecorder(ClickRecorderFactory factory)
{
    recorderFactory = std::move(factory);
}

void Widget::hotkeyPressed(Hotkey key)
{
    if (key == Hotkey::StartStop) {
        if (runner.clicking() || starter->waiting())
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

void Widget::showHotkeys(const QStringList &unavailable, const QMap<Hotkey, QString> &keys)
{
    hotkeysUnavailable = unavailable;
    hotkeyNames = keys;
    const auto name = [&](Hotkey hotkey) {
        return keys.value(hotkey, QLatin1String(hotkeyName(hotkey)));
    };
    // A reason names its key first ("F8: ..."); the tooltips promise only the keys that work.
    const auto works = [&](Hotkey hotkey) {
        return !name(hotkey).isEmpty() && hotkeyRefusal(unavailable, name(hotkey)).isEmpty();
    };
    const QString notAvailable =
        unavailable.isEmpty() ? QString() : tr("\n不可用的热键：") + unavailable.join(tr("；"));
    const bool stopKey = works(Hotkey::StopRuns);
    const QString stop = name(Hotkey::StopRuns);
    const QString startStop =
        works(Hotkey::StartStop) ? tr("；%1 开始或停止").arg(name(Hotkey::StartStop)) : QString();
    ui->pushButton_6->setToolTip(
        (stopKey ? tr("开始点击；在任何窗口中按 %1 停止").arg(stop) : tr("开始点击")) + startStop +
        notAvailable);
    ui->pushButton_7->setToolTip(
        (stopKey ? tr("停止所有点击（%1，在任何窗口中可用）").arg(stop) : tr("停止所有点击")) +
        notAvailable);
    // Where the pointer cannot be read outside the window, the key starts picking.
    const QString captureTip = positionOnlyOverWindow
                                   ? tr("添加输入的点；在任何窗口中按 %1 在屏幕上选取一个位置")
                                   : tr("添加输入的点；在任何窗口中按 %1 添加鼠标当前的位置");
    ui->pushButton_4->setToolTip((works(Hotkey::CapturePointer)
                                      ? captureTip.arg(name(Hotkey::CapturePointer))
                                      : tr("添加输入的点")) +
                                 notAvailable);
    ui->pushButton_record->setToolTip(
        (works(Hotkey::Record) ? tr("录制在其他窗口中的点击，连同点击之间的间隔；%1 开始或结束，"
                                    "在任何窗口中可用")
                                     .arg(name(Hotkey::Record))
                               : tr("录制在其他窗口中的点击，连同点击之间的间隔")) +
        notAvailable);
}

QStringList Widget::bindHotkeys(HotkeyListening listening)
{
    delete hotkeyBinder;
    hotkeyBinder = new HotkeyBinder(std::move(listening), this);
    connect(hotkeyBinder, &HotkeyBinder::pressed, this, &Widget::hotkeyPressed);
    connect(hotkeyBinder, &HotkeyBinder::changed, this, &Widget::showBoundHotkeys);
    showBoundHotkeys();
    return hotkeyBinder->unavailable();
}

void Widget::showBoundHotkeys()
{
    QMap<Hotkey, QString> names;
    for (const auto &[key, trigger] : hotkeyBinder->bindings())
        names.insert(key, trigger.kind == HotkeyTrigger::Kind::None
                              ? QString()
                              : QString::fromStdString(trigger.name));
    showHotkeys(hotkeyBinder->unavailable(), names);
}

void Widget::on_pushButton_keys_clicked()
{
    auto *dialog = hotkeyBinder ? new KeysDialog(*hotkeyBinder, this)
                                : new KeysDialog(hotkeyNames, hotkeysUnavailable, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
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

bool Widget::event(QEvent *event)
{
    if (positionOnlyOverWindow && event->type() == QEvent::Enter && !posTimer->isActive() &&
        !isMinimized())
        resumeReadOut();
    return QWidget::event(event);
}

void Widget::resumeReadOut()
{
    showCursorPosition();
    posTimer->start();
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
    // The run's own clicks would be recorded as the user's.
    if (recording) {
        tellRecording(tr("正在录制，不能启动：请先结束录制（F6）。"));
        return;
    }
    // The run would click on the overlay, which covers every monitor.
    if (pickOverlay) {
        tellRecording(tr("正在取点，不能启动：请先按 Esc 结束取点。"));
        return;
    }
    starter->start(runOptions());
    runDisplay->refresh();
    showTrayState();
}

void Widget::on_pushButton_7_clicked()
{
    starter->cancel();
    runner.stop();
    stopRecording();
    runDisplay->refresh();
    showRemaining();
    showTrayState();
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
    if (recording)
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
    // A run moves the pointer and clicks all over the overlay.
    if (runner.clicking()) {
        tellRecording(tr("正在点击，不能取点：请先停止（F8）。"));
        return;
    }
    tellRecording(QString());
    pickOverlay = new PickOverlay(picks, this);
    connect(pickOverlay, &PickOverlay::hovered, this, &Widget::showPosition);
    connect(pickOverlay, &PickOverlay::picked, this, [this](QPoint position) {
        ui->lineEdit_addX->setText(QString::number(position.x()));
        ui->lineEdit_addY->setText(QString::number(position.y()));
        if (pickOverlay->picks() == PickOverlay::Picks::Many)
            on_pushButton_4_clicked();
    });
    connect(pickOverlay, &PickOverlay::finished, this, [this] {
        pickOverlay->deleteLater();
        pickOverlay = nullptr;
        activateWindow();
        resumeReadOut();
    });
    posTimer->stop(); // the overlay tells where the pointer is
    pickOverlay->show();
}

void Widget::startRecording()
{
    if (runner.clicking()) {
        tellRecording(tr("正在点击，不能录制：请先停止（F8）。"));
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
        ui->pushButton_record->setToolTip(tr("无法录制：") + reason);
        tellRecording(tr("无法录制点击：%1。请逐个添加点：输入坐标后按“添加”，"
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
        appendPoints(points, tr("录制"));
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
        ui->pushButton_record->setText(tr("停止录制 (%1)").arg(count));
        // The title shows in the task bar, where the user looks while clicking elsewhere.
        setWindowTitle(tr("%1 - 正在录制 (%2)").arg(title()).arg(count));
        tellRecording(tr("正在录制：已录下 %1 次点击。按 F6、停止或 F8 结束；"
                         "在本窗口中的点击不录制。")
                          .arg(count));
    } else {
        ui->pushButton_record->setText(tr("录制"));
        setWindowTitle(title());
        tellRecording(QString());
    }
    showTrayState();
}

void Widget::showTrayState()
{
    const TrayIcon::Activity activity = recording           ? TrayIcon::Activity::Recording
                                        : runner.clicking() ? TrayIcon::Activity::Running
                                                            : TrayIcon::Activity::Idle;
    QString progress = ui->label_runStatus->text();
    if (!ui->label_remaining->text().isEmpty())
        progress += QLatin1Char('\n') + ui->label_remaining->text();
    tray->show(activity, progress);
}

void Widget::tellRecording(const QString &text)
{
    ui->label_record->setText(text);
}

void Widget::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    listEditor->cellChanged(item);
}

void Widget::showCursorPosition()
{
    if (pickOverlay) {
        posTimer->stop(); // the overlay tells, also where the toolkit cannot see the pointer
        return;
    }
    if (positionOnlyOverWindow && !underMouse()) {
        // Elsewhere the toolkit would give the last position it saw, as if it were current.
        for (QLineEdit *field : {ui->lineEdit_x, ui->lineEdit_y})
            if (field->text() != tr("此处不可用"))
                field->setText(tr("此处不可用"));
        posTimer->stop(); // until the pointer comes back
        return;
    }
    const QPoint position = QCursor::pos();
    showPosition(position);
    // A resting pointer wakes nothing until it moves again.
    if (readOutFollowsMotion && position == shownPosition)
        posTimer->stop();
    shownPosition = position;
}

void Widget::showPosition(QPoint position)
{
    showNumber(ui->lineEdit_x, position.x());
    showNumber(ui->lineEdit_y, position.y());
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
    RunOptions options;
    switch (ui->comboBox_end->currentIndex()) {
    case AfterRounds:
        options.rounds = ui->spinBox_rounds->value();
        break;
    case AfterDuration:
        options.duration = std::chrono::seconds(ui->spinBox_duration->value());
        break;
    }
    const MouseButton buttons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
    options.button = buttons[std::clamp(ui->comboBox_button->currentIndex(), 0, 2)];
    options.doubleClick = ui->checkBox_double->isChecked();
    options.hold = std::chrono::milliseconds(ui->spinBox_hold->value());
    if (ui->comboBox_place->currentIndex() == AtPointer) {
        options.place = RunOptions::Place::Pointer;
        options.pointerDelay = std::chrono::milliseconds(ui->lineEdit_addMs->text().toInt());
    }
    options.jitterMs = ui->spinBox_jitterMs->value();
    options.jitterPx = ui->spinBox_jitterPx->value();
    bool ok = false;
    const qulonglong seed = ui->lineEdit_seed->text().toULongLong(&ok);
    if (ok)
        options.seed = seed;
    return options;
}

// The options come back as they were left; every change is kept at once (the point list is
// not: it lives in files).
void Widget::setUpRunOptions()
{
    // Up to 19 digits always fit the 64 bits of a seed.
    ui->lineEdit_seed->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,19}"), ui->lineEdit_seed));

    const QSettings settings;
    const auto index = [&](const char *key, int count) {
        const int value = settings.value(key, 0).toInt();
        return value >= 0 && value < count ? value : 0;
    };
    ui->comboBox_end->setCurrentIndex(index("run/end", ui->comboBox_end->count()));
    ui->spinBox_rounds->setValue(settings.value("run/rounds", ui->spinBox_rounds->value()).toInt());
    ui->spinBox_duration->setValue(
        settings.value("run/duration", ui->spinBox_duration->value()).toInt());
    ui->comboBox_button->setCurrentIndex(index("run/button", ui->comboBox_button->count()));
    ui->comboBox_place->setCurrentIndex(index("run/place", ui->comboBox_place->count()));
    ui->checkBox_double->setChecked(settings.value("run/double", false).toBool());
    ui->spinBox_hold->setValue(settings.value("run/hold", 0).toInt());
    ui->spinBox_jitterMs->setValue(settings.value("run/jitterMs", 0).toInt());
    ui->spinBox_jitterPx->setValue(settings.value("run/jitterPx", 0).toInt());
    QString seed = settings.value("run/seed").toString();
    int position = 0;
    if (ui->lineEdit_seed->validator()->validate(seed, position) == QValidator::Acceptable)
        ui->lineEdit_seed->setText(seed);
    ui->toolButton_options->setChecked(settings.value("window/optionsShown", false).toBool());

    const auto showEnd = [this] {
        ui->spinBox_rounds->setEnabled(ui->comboBox_end->currentIndex() == AfterRounds);
        ui->spinBox_duration->setEnabled(ui->comboBox_end->currentIndex() == AfterDuration);
    };
    const auto showExpanded = [this](bool shown) {
        ui->widget_options->setVisible(shown);
        ui->toolButton_options->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    };
    showEnd();
    showExpanded(ui->toolButton_options->isChecked());
    connect(ui->comboBox_end, QOverload<int>::of(&QComboBox::currentIndexChanged), this, showEnd);
    connect(ui->toolButton_options, &QToolButton::toggled, this, showExpanded);

    const auto save = [this] { saveRunOptions(); };
    for (QComboBox *box : {ui->comboBox_end, ui->comboBox_button, ui->comboBox_place})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, save);
    for (QSpinBox *box : {ui->spinBox_rounds, ui->spinBox_duration, ui->spinBox_hold,
                          ui->spinBox_jitterMs, ui->spinBox_jitterPx})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, save);
    connect(ui->checkBox_double, &QCheckBox::toggled, this, save);
    connect(ui->lineEdit_seed, &QLineEdit::textChanged, this, save);
    connect(ui->toolButton_options, &QToolButton::toggled, this, save);

    remainingTimer = new QTimer(this);
    remainingTimer->setInterval(250);
    connect(remainingTimer, &QTimer::timeout, this, &Widget::showRemaining);
}

void Widget::saveRunOptions() const
{
    QSettings settings;
    settings.setValue("run/end", ui->comboBox_end->currentIndex());
    settings.setValue("run/rounds", ui->spinBox_rounds->value());
    settings.setValue("run/duration", ui->spinBox_duration->value());
    settings.setValue("run/button", ui->comboBox_button->currentIndex());
    settings.setValue("run/place", ui->comboBox_place->currentIndex());
    settings.setValue("run/double", ui->checkBox_double->isChecked());
    settings.setValue("run/hold", ui->spinBox_hold->value());
    settings.setValue("run/jitterMs", ui->spinBox_jitterMs->value());
    settings.setValue("run/jitterPx", ui->spinBox_jitterPx->value());
    settings.setValue("run/seed", ui->lineEdit_seed->text());
    settings.setValue("window/optionsShown", ui->toolButton_options->isChecked());
}

// What is left of the latest run, until no run is going.
void Widget::showRemaining()
{
    const std::optional<RunRemaining> remaining = runner.remaining();
    ui->label_remaining->setText(remainingText(remaining));
    // Looks again while there is something to count down, or runs still to end after a Stop; a
    // run without an end that goes on keeps its text until the Stop, which calls this again.
    if (remaining && (remaining->rounds || remaining->time || !runner.clicking()))
        remainingTimer->start();
    else
        remainingTimer->stop();
}

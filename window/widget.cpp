// SPDX-License-Identifier: MIT
#include "widget.h"

#include "desktopscreens.h"
#include "filechoice.h"
#include "listautosave.h"
#include "listeditor.h"
#include "pointcelldelegate.h"
#include "pointfile/pointfile.h"
#include "pointtable.h"
#include "rundisplay.h"
#include "runstarter.h"
#include "ui_widget.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const QString exitFile = QStringLiteral("./tempPoint.txt");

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
    setWindowTitle(QStringLiteral("鼠标连点器"));
    setAcceptDrops(true);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        screenRect = screen->geometry();
    runner.setDesktopLayout(desktopLayoutFor(mouse));
    watchScreens(this, [this, &mouse] { runner.setDesktopLayout(desktopLayoutFor(mouse)); });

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
    positionOnlyOverWindow = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Widget::~Widget()
{
    // An edit still open in a cell counts, as leaving the cell would have made it count. After
    // that nothing from the table may reach this window: its members go before QWidget's
    // teardown hides the table, which would commit an editor again.
    commitOpenEdit();
    ui->tableWidget_Note->disconnect(this);
    runner.stop();
    autosave->saveNow();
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
    listEditor->append(PointTable::fromPoints(*points), QStringLiteral("导入"));
    return true;
}

void Widget::hotkeyPressed(Hotkey key)
{
    if (key == Hotkey::StopRuns) {
        on_pushButton_7_clicked();
        return;
    }
    if (positionOnlyOverWindow && !underMouse())
        return; // the toolkit does not know where the pointer is: no stale point
    const QPoint position = QCursor::pos();
    ui->lineEdit_addX->setText(QString::number(position.x()));
    ui->lineEdit_addY->setText(QString::number(position.y()));
    on_pushButton_4_clicked();
}

void Widget::showHotkeys(const QStringList &unavailable)
{
    // A reason names its key first ("F8: ..."); the tooltips promise only the keys that work.
    const auto works = [&](const char *key) {
        const QString prefix = QLatin1String(key) + QLatin1Char(':');
        return std::none_of(unavailable.begin(), unavailable.end(),
                            [&](const QString &reason) { return reason.startsWith(prefix); });
    };
    const QString notAvailable = unavailable.isEmpty() ? QString()
                                                       : QStringLiteral("\n不可用的热键：") +
                                                             unavailable.join(QStringLiteral("；"));
    const bool stopKey = works("F8");
    ui->pushButton_6->setToolTip((stopKey ? QStringLiteral("开始点击；在任何窗口中按 F8 停止")
                                          : QStringLiteral("开始点击")) +
                                 notAvailable);
    ui->pushButton_7->setToolTip((stopKey ? QStringLiteral("停止所有点击（F8，在任何窗口中可用）")
                                          : QStringLiteral("停止所有点击")) +
                                 notAvailable);
    ui->pushButton_4->setToolTip(
        (works("F7") ? QStringLiteral("添加输入的点；在任何窗口中按 F7 添加鼠标当前的位置")
                     : QStringLiteral("添加输入的点")) +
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
        QStringLiteral("添加"));
}

void Widget::on_pushButton_5_clicked()
{
    listEditor->clear();
}

void Widget::on_pushButton_6_clicked()
{
    starter->start();
    runDisplay->refresh();
}

void Widget::on_pushButton_7_clicked()
{
    starter->cancel();
    runner.stop();
    runDisplay->refresh();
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

void Widget::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    listEditor->cellChanged(item);
}

void Widget::showCursorPosition()
{
    if (positionOnlyOverWindow && !underMouse()) {
        // Elsewhere the toolkit would give the last position it saw, as if it were current.
        for (QLineEdit *field : {ui->lineEdit_x, ui->lineEdit_y})
            if (field->text() != QStringLiteral("此处不可用"))
                field->setText(QStringLiteral("此处不可用"));
        posTimer->stop(); // until the pointer comes back
        return;
    }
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

void Widget::showSaveFailure(const QString &notice)
{
    ui->label_saveNotice->setText(notice);
    ui->label_saveNotice->setVisible(!notice.isEmpty());
}

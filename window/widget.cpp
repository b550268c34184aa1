#include "widget.h"

#include "desktopscreens.h"
#include "listautosave.h"
#include "listeditor.h"
#include "pointcelldelegate.h"
#include "pointfile/pointfile.h"
#include "pointtable.h"
#include "rundisplay.h"
#include "ui_widget.h"

#include <QCursor>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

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

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        screenRect = screen->geometry();
    runner.setDesktopLayout(desktopLayoutOfScreens());
    watchScreens(this, [this] { runner.setDesktopLayout(desktopLayoutOfScreens()); });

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
}

Widget::~Widget()
{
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
    runner.start();
    runDisplay->refresh();
}

void Widget::on_pushButton_7_clicked()
{
    runner.stop();
    runDisplay->refresh();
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

void Widget::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    listEditor->cellChanged(item);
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

void Widget::showSaveFailure(const QString &notice)
{
    ui->label_saveNotice->setText(notice);
    ui->label_saveNotice->setVisible(!notice.isEmpty());
}

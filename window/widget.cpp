#include "widget.h"

#include "desktopscreens.h"
#include "pointfile/pointfile.h"
#include "runstarter.h"
#include "ui_widget.h"

#include <QCursor>
#include <QDebug>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSignalBlocker>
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
    runner.stop();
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
    QList<QStringList> rows;
    rows.reserve(points->size());
    for (const ClickPoint &point : *points)
        rows.append({QString::number(point.x), QString::number(point.y), QString::number(point.ms),
                     point.note});
    appendRows(rows);
    pointList.append(*points);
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
    starter->start();
}

void Widget::on_pushButton_7_clicked()
{
    starter->cancel();
    runner.stop();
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

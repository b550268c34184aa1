#include "widget.h"

#include "desktopscreens.h"
#include "pointfile/pointfile.h"
#include "remainingtext.h"
#include "ui_widget.h"

#include <QCursor>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>

namespace {

const QString exitFile = QStringLiteral("./tempPoint.txt");

// The end choices of comboBox_end, in its order.
enum EndChoice { UntilStopped, AfterRounds, AfterDuration };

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

    connect(table, &QTableWidget::itemChanged, this, &Widget::on_tableWidget_itemChanged);

    setUpRunOptions();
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
    runner.start(runOptions());
    showRemaining();
    remainingTimer->start();
}

void Widget::on_pushButton_7_clicked()
{
    runner.stop();
    showRemaining();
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
    for (QComboBox *box : {ui->comboBox_end, ui->comboBox_button})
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
    ui->label_remaining->setText(remainingText(runner.remaining()));
    if (runner.activeRuns() == 0)
        remainingTimer->stop();
}

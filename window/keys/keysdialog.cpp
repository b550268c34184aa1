// SPDX-License-Identifier: MIT
#include "keysdialog.h"

#include "hotkeybinder.h"
#include "keybindings.h"
#include "ui_keysdialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>

#include <algorithm>

KeysDialog::KeysDialog(HotkeyBinder &binder, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::KeysDialog>()), binder(&binder)
{
    ui->setupUi(this);
    setUpRows();
    for (const Row &row : rows) {
        showBinding(row);
        connect(row.kind, QOverload<int>::of(&QComboBox::activated), this,
                [this, row](int kind) { kindChosen(row, kind); });
        // The key is read from the press itself: the editor would drop the keypad and wait a
        // second for more keys.
        row.edit->installEventFilter(this);
    }
    // Keys another program lets go of are taken meanwhile; a row awaiting a key stays as it is.
    connect(&binder, &HotkeyBinder::changed, this, [this] {
        for (const Row &row : rows) {
            if (!row.edit->hasFocus())
                showBinding(row);
        }
    });
}

KeysDialog::KeysDialog(const QList<HotkeyAvailability> &desktopKeys, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::KeysDialog>())
{
    ui->setupUi(this);
    setUpRows();
    ui->label_explanation->setText(
        tr("在此桌面上，任何窗口中都可用的键由桌面绑定。要更改，请打开桌面的设置："
           "KDE Plasma 在“系统设置 → 键盘 → 快捷键”，GNOME 在“设置 → 键盘 → 键盘快捷键”。"));
    for (const Row &row : rows) {
        row.kind->hide();
        row.edit->hide();
        const auto shown = std::find_if(
            desktopKeys.begin(), desktopKeys.end(),
            [&row](const HotkeyAvailability &hotkey) { return hotkey.action == row.key; });
        if (shown != desktopKeys.end() && shown->available)
            row.state->setText(shown->key);
        else if (shown != desktopKeys.end() && !shown->whyNot.isEmpty())
            row.state->setText(tr("不可用：%1").arg(shown->whyNot));
        else
            row.state->setText(tr("未绑定"));
    }
}

KeysDialog::~KeysDialog()
{
    // Hiding the dialog, which the base class does after this, takes the focus from an editor:
    // nothing may reach a dialog half gone.
    for (const Row &row : rows)
        row.edit->removeEventFilter(this);
    stopWaiting();
}

bool KeysDialog::eventFilter(QObject *watched, QEvent *event)
{
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [watched](const Row &each) { return each.edit == watched; });
    if (row == rows.end() || !binder)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        waitForKey(*row);
        return false;
    case QEvent::FocusOut:
        if (waiting == &*row) {
            stopWaiting();
            showBinding(*row);
        }
        return false;
    case QEvent::KeyPress:
        keyPressed(*row, static_cast<const QKeyEvent &>(*event));
        return true;
    case QEvent::KeyRelease:
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void KeysDialog::hideEvent(QHideEvent *event)
{
    stopWaiting();
    QDialog::hideEvent(event);
}

void KeysDialog::waitForKey(const Row &row)
{
    if (waiting == &row)
        return;
    stopWaiting();
    waiting = &row;
    binder->letGo();
    row.edit->clear();
    row.state->setText(tr("请按下要用的键"));
}

void KeysDialog::stopWaiting()
{
    if (!waiting)
        return;
    waiting = nullptr;
    if (binder)
        binder->takeAgain();
}

void KeysDialog::setUpRows()
{
    rows = {
        {Hotkey::StartStop, ui->comboBox_startStop, ui->keySequenceEdit_startStop,
         ui->label_startStopState},
        {Hotkey::StopRuns, ui->comboBox_stop, ui->keySequenceEdit_stop, ui->label_stopState},
        {Hotkey::CapturePointer, ui->comboBox_capture, ui->keySequenceEdit_capture,
         ui->label_captureState},
        {Hotkey::Record, ui->comboBox_record, ui->keySequenceEdit_record, ui->label_recordState}};
    // Room for a reason from the start: a text that comes later would squeeze the key fields.
    for (const Row &row : rows)
        row.state->setMinimumWidth(row.state->fontMetrics().averageCharWidth() * 32);
}

void KeysDialog::showBinding(const Row &row)
{
    const auto bound = binder->bindings().find(row.key);
    const HotkeyTrigger trigger =
        bound == binder->bindings().end() ? HotkeyTrigger() : bound->second;
    switch (trigger.kind) {
    case HotkeyTrigger::Kind::None:
        row.kind->setCurrentIndex(Nothing);
        break;
    case HotkeyTrigger::Kind::Key:
        row.kind->setCurrentIndex(Key);
        break;
    case HotkeyTrigger::Kind::SideButton:
        row.kind->setCurrentIndex(trigger.sideButton == 1 ? BackButton : ForwardButton);
        break;
    }
    row.edit->setKeySequence(triggerSequence(trigger));
    row.edit->setEnabled(trigger.kind == HotkeyTrigger::Kind::Key);
    const QString reason = binder->whyUnavailable(row.key);
    row.state->setText(reason.isEmpty() ? QString() : tr("不可用：%1").arg(reason));
}

void KeysDialog::kindChosen(const Row &row, int kind)
{
    switch (kind) {
    case Key:
        // The key comes from the editor once the user has pressed it.
        row.edit->setEnabled(true);
        row.edit->setFocus();
        break;
    case BackButton:
    case ForwardButton:
        bind(row, sideButtonTrigger(kind == BackButton ? 1 : 2));
        break;
    default:
        bind(row, HotkeyTrigger());
        break;
    }
}

void KeysDialog::keyPressed(const Row &row, const QKeyEvent &event)
{
    if (waiting != &row)
        waitForKey(row);
    if (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier) {
        stopWaiting();
        showBinding(row);
        row.kind->setFocus();
        return;
    }
    const HotkeyTrigger trigger = pressedKeyTrigger(event.key(), event.modifiers(), event.text());
    if (trigger.kind == HotkeyTrigger::Kind::None)
        return; // a modifier, held for the key to come
    // The field has its key: the hotkeys are taken again, the new one with them.
    waiting = nullptr;
    row.kind->setFocus();
    if (!systemKeyOf(trigger)) {
        binder->takeAgain();
        showBinding(row);
        row.state->setText(tr("不能用 %1：热键不能用这个键").arg(triggerName(trigger)));
        return;
    }
    bind(row, trigger);
}

void KeysDialog::bind(const Row &row, const HotkeyTrigger &trigger)
{
    const QString refusal = binder->rebind(row.key, trigger);
    // Listening anew may also have found other keys free or taken.
    for (const Row &each : rows)
        showBinding(each);
    if (!refusal.isEmpty())
        row.state->setText(tr("不能用 %1：%2").arg(triggerName(trigger), refusal));
}

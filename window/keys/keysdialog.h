// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeyavailability.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class HotkeyBinder;
class QComboBox;
class QKeyEvent;
class QKeySequenceEdit;
class QLabel;

namespace Ui {
class KeysDialog;
}

// Lets the user bind Start/Stop, Stop, Capture and Record each to a key with or without
// modifiers, to one of the mouse's side buttons or to nothing. A choice is taken at once, or
// refused with the reason beside it. Where the desktop binds the keys, it shows what the desktop
// has bound and where to change that. While a key field waits for a key, the program's own
// hotkeys are let go, so that the key pressed reaches the field.
class KeysDialog : public QDialog
{
    Q_OBJECT

public:
    // Binds through `binder`.
    KeysDialog(HotkeyBinder &binder, QWidget *parent = nullptr);
    // Shows the keys the desktop binds, as it names them, and why the others do not work.
    explicit KeysDialog(const QList<HotkeyAvailability> &desktopKeys, QWidget *parent = nullptr);
    ~KeysDialog() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Row
    {
        Hotkey key;
        QComboBox *kind;
        QKeySequenceEdit *edit;
        QLabel *state;
    };
    enum Kind { Key, BackButton, ForwardButton, Nothing }; // the order of each row's combo box

    void setUpRows();
    void showBinding(const Row &row);
    void kindChosen(const Row &row, int kind);
    void waitForKey(const Row &row);
    void stopWaiting();
    void keyPressed(const Row &row, const QKeyEvent &event);
    void bind(const Row &row, const HotkeyTrigger &trigger);

    std::unique_ptr<Ui::KeysDialog> ui;
    QPointer<HotkeyBinder> binder; // the window's, which may go first
    std::vector<Row> rows;
    const Row *waiting = nullptr; // the row whose field waits for a key
};

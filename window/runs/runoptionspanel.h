// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoptions.h"

#include <QWidget>

#include <memory>
#include <vector>

class QToolButton;

namespace Ui {
class RunOptionsPanel;
}

// The run options as controls: how a run ends, which button it clicks and how, how much it
// varies, whether it clicks the listed points or where the pointer is, and whether the user
// moving the mouse stops it. They come back as
// they were left: every change is kept in the user's settings at once (the point list is not: it
// lives in files).
class RunOptionsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit RunOptionsPanel(QWidget *parent = nullptr);
    ~RunOptionsPanel() override;

    // The options as the controls set them; Start runs with these.
    RunOptions runOptions() const;

    // Greys the option to stop when the user moves the mouse, with `why` in its tooltip: this
    // system cannot tell the user's moves from the runs'.
    void disableStopOnMove(const QString &why);

    // `button` shows and hides the panel, which is shown as it was left.
    void foldWith(QToolButton *button);

    // Where a control is kept in the settings.
    struct SettingsKey
    {
        const char *key;
        QWidget *control;
    };

private:
    std::vector<SettingsKey> settingsKeys() const;
    void save() const;

    std::unique_ptr<Ui::RunOptionsPanel> ui;
    QToolButton *foldButton = nullptr;
};

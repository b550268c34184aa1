// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

class ClickSession;
class WindowStack;

// Tells the runs where the program's own windows are, as they show, hide, move and resize, and
// whether the pointer is over one of them: a run's click there would work the program itself.
class OwnWindows : public QObject
{
    Q_OBJECT

public:
    OwnWindows(ClickSession &session, QObject *parent);
    // Tells the runs there are none. The session must still be there.
    ~OwnWindows() override;

    // Tells the runs now.
    void publish();
    // Where another program's window covers them, a click goes to that window: with a stack the
    // runs click there. Without one, their areas count whatever covers them.
    void tellWhatCoversThem(std::unique_ptr<WindowStack> stack);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClickSession &session;
    std::unique_ptr<WindowStack> stack;
};

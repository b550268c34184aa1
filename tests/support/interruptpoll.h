// SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

// Waits until `threads` threads of this process other than the caller's sit in poll(), and sends
// each of them `signal`; false when they did not within five seconds. A signal that lands on a
// thread blocked there makes the call return with EINTR.
inline bool interruptPolls(int signal, int threads = 1)
{
    const pid_t self = pid_t(syscall(SYS_gettid));
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(1)) {
        QList<pid_t> polling;
        for (const QString &thread :
             QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile call("/proc/self/task/" + thread + "/syscall");
            if (thread.toInt() == self || !call.open(QIODevice::ReadOnly))
                continue;
            const long number = call.readAll().split(' ').value(0).toLong();
            if (number == SYS_poll || number == SYS_ppoll)
                polling.append(thread.toInt());
        }
        if (polling.size() < threads)
            continue;
        for (const pid_t thread : polling) {
            if (syscall(SYS_tgkill, getpid(), thread, signal) != 0)
                return false;
        }
        return true;
    }
    return false;
}

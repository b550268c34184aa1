// SPDX-License-Identifier: MIT
// Replays a point file through the program's own click run and the system mouse, as the window's
// Start does, for the benchmarks.
//
//   clickdriver FILE CLICKS                  stop once CLICKS clicks have been made
//   clickdriver FILE CLICKS --stop-after MS  stop MS milliseconds after the first click instead
//   clickdriver FILE CLICKS --window         the same run started by the shown window's Start
//                                            button, with the window showing the run
//
// Prints "stop <µs from Stop until the run had ended> <clicks made after Stop returned>
// <clicks in all>" on stdout (in the window, "stop - - <clicks in all>"), and where the mouse can
// tell when the system has handled its input (on Wayland), "span <µs from the first click until the
// system had handled all of them>".
#include "platform/mouse.h"
#include "pointfile/pointfile.h"
#include "run/clickrunner.h"
#include "session/desktopscreens.h"
#include "window/keys/keyboardstateevents.h"
#include "window/widget.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

long long monotonicMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// Passes every operation on and tells when a number of clicks has been made. Only the click that
// reaches the number wakes the waiter: a wake-up per click would cost the run two switches of
// thread per click, which the program itself never pays.
class CountingMouse final : public Mouse
{
public:
    explicit CountingMouse(Mouse &mouse) : mouse(mouse) {}

    std::atomic<long long> firstClick{0}; // µs, monotonic
    void moveTo(int x, int y) override { mouse.moveTo(x, y); }
    void press(MouseButton button) override { mouse.press(button); }
    void release(MouseButton button) override { mouse.release(button); }
    void clickAt(int x, int y) override
    {
        if (firstClick == 0)
            firstClick = monotonicMicroseconds();
        mouse.clickAt(x, y);
        if (++clicks == target) {
            std::lock_guard lock(mutex);
            counted.notify_all();
        }
    }
    long long count() const { return clicks; }
    void waitFor(long long count)
    {
        target = count;
        std::unique_lock lock(mutex);
        counted.wait(lock, [&] { return clicks >= count; });
    }

private:
    Mouse &mouse;
    std::mutex mutex;
    std::condition_variable counted;
    std::atomic<long long> clicks{0};
    std::atomic<long long> target{0};
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    dropPointerButtonsFromKeyboardStateEvents(); // as the program does
    // Without the per-click line, as the program runs unless QT_LOGGING_RULES asks for it.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    const QStringList arguments = application.arguments();
    const bool inWindow = arguments.size() == 4 && arguments[3] == "--window";
    if (arguments.size() != 3 && !inWindow &&
        !(arguments.size() == 5 && arguments[3] == "--stop-after")) {
        std::fprintf(stderr, "usage: clickdriver FILE CLICKS [--stop-after MS | --window]\n");
        return 2;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QString error;
    const std::optional<QVector<ClickPoint>> points = PointFile::read(arguments[1], screen, &error);
    if (!points) {
        std::fprintf(stderr, "clickdriver: %s\n", qPrintable(error));
        return 1;
    }
    std::string mouseError;
    const std::unique_ptr<Mouse> system = createSystemMouse(mouseError);
    if (!system) {
        std::fprintf(stderr, "clickdriver: %s\n", mouseError.c_str());
        return 1;
    }
    CountingMouse mouse(*system);
    if (inWindow) {
        Widget window(mouse);
        window.show();
        if (!window.importPoints(arguments[1]))
            return 1;
        window.findChild<QPushButton *>(QStringLiteral("pushButton_6"))->click();
        std::thread waiter([&] {
            mouse.waitFor(arguments[2].toLongLong());
            QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
        });
        application.exec();
        waiter.join();
        window.findChild<QPushButton *>(QStringLiteral("pushButton_7"))->click();
        std::printf("stop - - %lld\n", mouse.count());
        return 0;
    }
    PointList list;
    list.append(*points);
    ClickRunner runner(list, mouse);
    runner.setDesktopLayout(desktopLayoutFor(*system));
    runner.start();
    if (arguments.size() == 5) {
        mouse.waitFor(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(arguments[4].toInt()));
    } else {
        mouse.waitFor(arguments[2].toLongLong());
    }
    const long long stopAsked = monotonicMicroseconds();
    runner.stop();
    const long long atStop = mouse.count();
    while (runner.activeRuns() > 0)
        std::this_thread::yield();
    const long long ended = monotonicMicroseconds();
    std::printf("stop %lld %lld %lld\n", ended - stopAsked, mouse.count() - atStop, mouse.count());
    // Asking a Wayland mouse for the layout waits until the compositor has handled everything
    // sent before.
    if (system->desktopLayout())
        std::printf("span %lld\n", monotonicMicroseconds() - mouse.firstClick);
    return 0;
}

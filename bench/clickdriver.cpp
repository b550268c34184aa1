// Replays a point file through the program's own click run and the system mouse, as the window's
// Start does, for the benchmarks.
//
//   clickdriver FILE CLICKS                  stop once CLICKS clicks have been made
//   clickdriver FILE CLICKS --stop-after MS  stop MS milliseconds after the first click instead
//
// Prints "stop <µs from Stop until the run had ended> <clicks made after Stop returned>
// <clicks in all>" on stdout.
#include "platform/mouse.h"
#include "pointfile/pointfile.h"
#include "run/clickrunner.h"
#include "window/desktopscreens.h"

#include <QGuiApplication>
#include <QScreen>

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

// Passes every operation on and tells when a number of clicks has been made.
class CountingMouse final : public Mouse
{
public:
    explicit CountingMouse(Mouse &mouse) : mouse(mouse) {}
    void moveTo(int x, int y) override { mouse.moveTo(x, y); }
    void press(MouseButton button) override { mouse.press(button); }
    void release(MouseButton button) override { mouse.release(button); }
    void clickAt(int x, int y) override
    {
        mouse.clickAt(x, y);
        std::lock_guard lock(mutex);
        ++clicks;
        counted.notify_all();
    }
    long long count()
    {
        std::lock_guard lock(mutex);
        return clicks;
    }
    void waitFor(long long count)
    {
        std::unique_lock lock(mutex);
        counted.wait(lock, [&] { return clicks >= count; });
    }

private:
    Mouse &mouse;
    std::mutex mutex;
    std::condition_variable counted;
    long long clicks = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3 && !(arguments.size() == 5 && arguments[3] == "--stop-after")) {
        std::fprintf(stderr, "usage: clickdriver FILE CLICKS [--stop-after MS]\n");
        return 2;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QString error;
    const std::optional<QList<ClickPoint>> points = PointFile::read(arguments[1], screen, &error);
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
    PointList list;
    list.append(*points);
    ClickRunner runner(list, mouse);
    runner.setDesktopLayout(desktopLayoutOfScreens());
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
    return 0;
}

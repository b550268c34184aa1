// SPDX-License-Identifier: MIT
#include "platform/wayland/mouseroute.h"
#include "platform/wayland/virtualpointermapping.h"

#include <QtTest>

// Checks how the mouse route is chosen for a session and how a device pixel becomes an absolute
// pointer motion, both from values built by hand. Each test slot is fed by its _data slot: Qt Test
// runs the slot once per row, and QFETCH looks the row's values up by column name. The route rows
// go through chooseMouseRoute; the motion rows go through separateDevicePixels and absoluteMotion,
// and the result is turned back into a layout position to compare. The metatype declarations let
// these types be table columns.
Q_DECLARE_METATYPE(SessionFacts)
Q_DECLARE_METATYPE(MouseRoute)
Q_DECLARE_METATYPE(DesktopLayout)

namespace {

// The one set here with a virtual pointer global; every row that uses it expects the virtual
// pointer, with or without a portal.
const std::set<std::string> wlroots = {"wl_compositor", "wl_seat", "wl_output",
                                       "zxdg_output_manager_v1", "zwlr_virtual_pointer_manager_v1"};
// The fake input global must not change the choice: the rows with this set expect the portal, or
// XTest where there is no portal.
const std::set<std::string> kwin = {"wl_compositor", "wl_seat", "wl_output",
                                    "org_kde_kwin_fake_input"};
// Only the common globals, so the Weston rows use this set too.
const std::set<std::string> mutter = {"wl_compositor", "wl_seat", "wl_output"};

// The arguments are positional, and x11 and reached are neighbouring bools: swapping them compiles
// and silently tests another session.
SessionFacts session(std::string waylandDisplay, std::string type, std::string desktop, bool x11,
                     bool reached, std::set<std::string> globals, bool portal)
{
    SessionFacts facts;
    facts.waylandDisplay = std::move(waylandDisplay);
    facts.sessionType = std::move(type);
    facts.currentDesktop = std::move(desktop);
    facts.x11Display = x11;
    facts.compositorReached = reached;
    facts.globals = std::move(globals);
    facts.remoteDesktopPortal = portal;
    return facts;
}

} // namespace

class TestMouseRoute : public QObject
{
    Q_OBJECT

private slots:
    void route_data();
    void route();
    void motion_data();
    void motion();
};

void TestMouseRoute::route_data()
{
    QTest::addColumn<SessionFacts>("facts");
    QTest::addColumn<MouseRoute>("route");
    // Expected true in each Wayland session left without a Wayland route, even where the route is
    // None.
    QTest::addColumn<bool>("x11WindowsOnly");
    QTest::addColumn<QString>("portalPackage");

    const auto X = MouseRoute::XTest;
    const auto V = MouseRoute::VirtualPointer;
    const auto P = MouseRoute::RemoteDesktopPortal;
    const auto N = MouseRoute::None;
    QTest::newRow("X11 session") << session("", "x11", "XFCE", true, false, {}, false) << X << false
                                 << "";
    QTest::newRow("X11 session with a portal")
        << session("", "x11", "GNOME", true, false, {}, true) << X << false << "";
    QTest::newRow("no display at all")
        << session("", "tty", "", false, false, {}, false) << N << false << "";
    QTest::newRow("sway, toolkit on XWayland")
        << session("wayland-1", "wayland", "sway", true, true, wlroots, false) << V << false << "";
    QTest::newRow("sway, toolkit on Wayland, no XWayland")
        << session("wayland-1", "wayland", "sway", false, true, wlroots, true) << V << false << "";
    QTest::newRow("Hyprland with a portal too")
        << session("wayland-1", "wayland", "Hyprland", true, true, wlroots, true) << V << false
        << "";
    // The session type still says x11 here, so it must not outweigh a compositor that was reached
    // and offers the virtual pointer.
    QTest::newRow("nested sway in an X11 session")
        << session("wayland-1", "x11", "XFCE", true, true, wlroots, false) << V << false << "";
    QTest::newRow("GNOME") << session("wayland-0", "wayland", "GNOME", true, true, mutter, true)
                           << P << false << "";
    // The desktop variable can hold several names separated by colons; this one must be routed
    // like plain GNOME.
    QTest::newRow("Ubuntu's GNOME")
        << session("wayland-0", "wayland", "ubuntu:GNOME", true, true, mutter, true) << P << false
        << "";
    QTest::newRow("KDE Plasma: the portal, not fake input")
        << session("wayland-0", "wayland", "KDE", true, true, kwin, true) << P << false << "";
    QTest::newRow("GNOME without a portal backend")
        << session("wayland-0", "wayland", "GNOME", true, true, mutter, false) << X << true
        << "xdg-desktop-portal-gnome";
    QTest::newRow("KDE without a portal backend")
        << session("wayland-0", "wayland", "KDE", true, true, kwin, false) << X << true
        << "xdg-desktop-portal-kde";
    // Same globals as GNOME without a portal, but for this desktop no package is expected.
    QTest::newRow("unknown compositor, nothing offered")
        << session("wayland-0", "wayland", "Weston", true, true, mutter, false) << X << true << "";
    QTest::newRow("compositor unreachable")
        << session("wayland-9", "wayland", "sway", true, false, {}, false) << X << true << "";
    // With no display name, only the session type tells that this is Wayland. The portal flag
    // alone must not select the portal route.
    QTest::newRow("Wayland session, WAYLAND_DISPLAY lost (sudo, ssh)")
        << session("", "wayland", "GNOME", true, false, {}, true) << X << true
        << "xdg-desktop-portal-gnome";
    QTest::newRow("compositor with nothing, no XWayland")
        << session("wayland-0", "wayland", "Weston", false, true, mutter, false) << N << true << "";
}

void TestMouseRoute::route()
{
    QFETCH(SessionFacts, facts);
    QFETCH(MouseRoute, route);
    QFETCH(bool, x11WindowsOnly);
    QFETCH(QString, portalPackage);
    const MouseChoice choice = chooseMouseRoute(facts);
    QCOMPARE(choice.route, route);
    QCOMPARE(choice.x11WindowsOnly, x11WindowsOnly);
    QCOMPARE(QString::fromStdString(choice.portalPackage), portalPackage);
}

void TestMouseRoute::motion_data()
{
    QTest::addColumn<DesktopLayout>("outputs");
    QTest::addColumn<QPoint>("devicePixel");
    QTest::addColumn<QPointF>("layoutPosition"); // where the compositor puts the pointer

    const DesktopLayout single = separateDevicePixels({{QRect(0, 0, 1920, 1080), 1}});
    QTest::newRow("scale 1: the middle of the pixel")
        << single << QPoint(0, 0) << QPointF(0.5, 0.5);
    QTest::newRow("scale 1: far corner") << single << QPoint(1919, 1079) << QPointF(1919.5, 1079.5);
    // Each axis is clamped by itself: 5000 becomes 1919 and -3 becomes 0, then half a pixel is
    // added.
    QTest::newRow("beyond the edge: the nearest pixel")
        << single << QPoint(5000, -3) << QPointF(1919.5, 0.5);

    // Left 1280x720 at 1, right 1280x720 pixels at 2 from 1280,0: right device pixels from 2560.
    const DesktopLayout pair =
        separateDevicePixels({{QRect(0, 0, 1280, 720), 1}, {QRect(1280, 0, 640, 360), 2}});
    // The right output's device origin is 1280 * 2 = 2560, so this is its pixel 0, whose middle
    // lies 0.5 / 2 = 0.25 units in.
    QTest::newRow("scale 2: even pixel") << pair << QPoint(2560, 0) << QPointF(1280.25, 0.25);
    QTest::newRow("scale 2: odd pixel") << pair << QPoint(2561, 1) << QPointF(1280.75, 0.75);
    QTest::newRow("scale 2: far corner")
        << pair << QPoint(2560 + 1279, 719) << QPointF(1919.75, 359.75);
    QTest::newRow("scale 1 beside scale 2") << pair << QPoint(1279, 719) << QPointF(1279.5, 719.5);

    // 3840x2160 pixels at 1.5: 2560x1440 in the layout, right of a 1920x1080 at 1; the largest
    // scale rounds up to 2 for the device origins.
    const DesktopLayout fractional =
        separateDevicePixels({{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 2560, 1440), 1.5}});
    QTest::newRow("scale 1.5: first pixel")
        << fractional << QPoint(3840, 0) << QPointF(1920 + 0.5 / 1.5, 0.5 / 1.5);
    // 2560 units at 1.5 are 3840 pixels, so the last is 3839; its middle is about 2559.67 units
    // in, still inside the output.
    QTest::newRow("scale 1.5: last pixel")
        << fractional << QPoint(3840 + 3839, 2159) << QPointF(1920 + 3839.5 / 1.5, 2159.5 / 1.5);
    // Doubling the left output's origin leaves it at 0, so its pixels keep their numbers.
    QTest::newRow("scale 1 left of 1.5: device origin doubled")
        << fractional << QPoint(1919, 1079) << QPointF(1919.5, 1079.5);

    // Above and left of the origin: the layout box begins at the top-left output.
    const DesktopLayout negative =
        separateDevicePixels({{QRect(0, 0, 1920, 1080), 1}, {QRect(-1280, -1024, 1280, 1024), 1}});
    QTest::newRow("output above left")
        << negative << QPoint(-1280, -1024) << QPointF(-1279.5, -1023.5);
}

// wlroots puts the pointer at box.x + box.width * x / x_extent in layout coordinates.
void TestMouseRoute::motion()
{
    QFETCH(DesktopLayout, outputs);
    QFETCH(QPoint, devicePixel);
    QFETCH(QPointF, layoutPosition);
    // A null rectangle adds nothing to a union, so the box ends up as the bounds of the outputs
    // alone, negative origins included.
    QRect box;
    for (const DesktopLayout::Monitor &output : outputs.monitors())
        box = box.united(output.geometry);
    const AbsoluteMotion motion = absoluteMotion(outputs, devicePixel);
    // The cast makes the division floating point; a truncated result would lose the half and
    // quarter units the rows expect.
    const double x = box.x() + box.width() * double(motion.x) / motion.xExtent;
    const double y = box.y() + box.height() * double(motion.y) / motion.yExtent;
    // Within a 256th of a layout unit: the surface's own resolution.
    QVERIFY2(std::abs(x - layoutPosition.x()) <= 1.0 / 256 &&
                 std::abs(y - layoutPosition.y()) <= 1.0 / 256,
             qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
}

// No application object is created, as nothing here needs an event loop or a display.
QTEST_APPLESS_MAIN(TestMouseRoute)
#include "tst_mouseroute.moc"

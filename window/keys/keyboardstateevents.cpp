// SPDX-License-Identifier: MIT
#include "keyboardstateevents.h"

#include <QGuiApplication>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QtGui/qguiapplication_platform.h>
#else
#include <QX11Info>
#endif

// The protocol header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

xcb_connection_t *toolkitConnection()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
#else
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
#endif
}

} // namespace

void dropPointerButtonsFromKeyboardStateEvents()
{
    xcb_connection_t *connection = toolkitConnection();
    if (!connection)
        return;
    constexpr uint16_t allParts = 0x3fff; // XCB_XKB_STATE_PART_MODIFIER_STATE ... _POINTER_BUTTONS
    xcb_xkb_select_events_details_t details = {};
    details.affectState = allParts;
    details.stateDetails = allParts & ~XCB_XKB_STATE_PART_POINTER_BUTTONS;
    // Only the state events' details change: the toolkit's other keyboard events stay as it chose.
    xcb_xkb_select_events_aux(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY,
                              0, 0, 0, 0, &details);
    xcb_flush(connection);
}

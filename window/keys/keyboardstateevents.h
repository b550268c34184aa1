// SPDX-License-Identifier: MIT
#pragma once

// On X11 the toolkit asks the server for every change of the keyboard state, and the state
// includes the pointer buttons: each press and release of a click run then sends the toolkit's
// connection an event, which wakes its event thread and the GUI thread twice a click. This keeps
// the modifier and group changes that key handling needs and drops the pointer buttons. Call it
// once the application object exists; elsewhere than on X11 it does nothing.
void dropPointerButtonsFromKeyboardStateEvents();

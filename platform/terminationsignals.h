// SPDX-License-Identifier: MIT
#pragma once

// Makes the requests to end the program that a terminal or a desktop logout sends (SIGTERM,
// SIGINT, SIGHUP) quit the application's event loop the normal way, so that the window is torn
// down and the list saved. Call once, after the application object exists.
//
// `atSignal`, when given, is called by the signal handler itself, before the event loop hears
// of the signal; it may do only what a signal handler may.
void quitOnTerminationSignals(void (*atSignal)() = nullptr);

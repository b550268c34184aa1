// SPDX-License-Identifier: MIT
/* The limit reference: the same three XTest requests per click as the program sends, in a bare
 * loop, synced with the server after each click.
 *
 *   xtestlimit X Y CLICKS
 */
#include <X11/Xlib.h>
/* Xlib.h first: the extension headers build on its types. */

#include <stdio.h>
#include <stdlib.h>
#include <X11/extensions/XTest.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: xtestlimit X Y CLICKS\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 1;
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const long clicks = atol(argv[3]);
    for (long i = 0; i < clicks; ++i) {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return 0;
}

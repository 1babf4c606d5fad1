/*
 * Talks to the X server directly: one function gives an already viewable game window the input
 * focus while ignoring X errors, and the other reads the default screen's size through a
 * short-lived connection of its own.
 */
#include "shell/WindowFocus.h"

#include <X11/Xlib.h>

namespace {
int ignoreXError(Display*, XErrorEvent*) { return 0; }
}

void requestWindowFocus(void* x11Display, unsigned long x11Window)
{
    Display* display = static_cast<Display*>(x11Display);
    if (!display || !x11Window)
        return;
    // Flushes pending requests so the map state read next is current.
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, x11Window, &attributes) || attributes.map_state != IsViewable)
        return;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(&ignoreXError);
    XSetInputFocus(display, x11Window, RevertToParent, CurrentTime);
    // Syncing before the old handler is restored makes any error from the focus request arrive
    // while it is still ignored.
    XSync(display, False);
    XSetErrorHandler(previous);
}

bool desktopSize(int& width, int& height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    XCloseDisplay(display);
    return width > 0 && height > 0;
}

#pragma once
// The little the game asks of the X server directly.

// Asks the X server to give the game's new window the keyboard focus. A window
// manager normally does this; on a bare X server (Xvfb) the window would stay
// inactive, and an inactive window is never drawn. Errors are ignored.
void requestWindowFocus(void* x11Display, unsigned long x11Window);

// The size of the default screen of the display the game opens its window on;
// false without a display.
bool desktopSize(int& width, int& height);

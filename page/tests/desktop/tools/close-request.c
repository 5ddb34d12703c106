// Asks for a window to close as the desktop does: "delete" sends it the
// WM_DELETE_WINDOW message that a window manager sends for Alt+F4 or its
// close button; "net" asks the window manager to close it with
// _NET_CLOSE_WINDOW, as a taskbar or pager does.
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 3 || (strcmp(argv[2], "delete") != 0 && strcmp(argv[2], "net") != 0)) {
    fprintf(stderr, "usage: close-request WINDOW delete|net\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  Window window = (Window)strtoul(argv[1], NULL, 0);
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.format = 32;
  Status sent;
  if (strcmp(argv[2], "delete") == 0) {
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    sent = XSendEvent(display, window, False, NoEventMask, &event);
  } else {
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager or taskbar
    sent = XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                      &event);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}

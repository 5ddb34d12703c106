// Prints the name of the cursor the X server shows now (XFixes), or an empty
// line for a cursor without a name.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) {
    fprintf(stderr, "no XFixes on this display\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    fprintf(stderr, "no cursor image\n");
    return 1;
  }
  printf("%s\n", image->name ? image->name : "");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}

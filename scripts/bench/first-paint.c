// first-paint: tells when a process's new top-level window first shows
// something other than one plain colour, from the X server's own damage
// reports rather than by polling screenshots.
//
// Start it before the process, wait for the line "ready", start the
// process and write its pid and a newline to standard input. It prints
//   paint <ms> <window id> <width>x<height>
// and ends, where <ms> is CLOCK_MONOTONIC in milliseconds (the clock of
// Node's process.hrtime) at the moment the damage that completed the first
// non-uniform picture arrived. Windows count when their _NET_WM_PID is the
// pid or one of its descendants; the window manager's frames do not.
//
//   cc -O2 -o first-paint first-paint.c -lXdamage -lX11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Windows vanish while we look at them; such errors are expected.
static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static long parent_of(long pid) {
  char path[64], buf[512];
  snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  // The command name may hold spaces and parentheses: the state and the
  // parent follow the last ')'.
  char* close = strrchr(buf, ')');
  long ppid = 0;
  if (!close || sscanf(close + 1, " %*c %ld", &ppid) != 1) return 0;
  return ppid;
}

static int descends_from(long pid, long ancestor) {
  for (int depth = 0; pid > 1 && depth < 64; depth++, pid = parent_of(pid))
    if (pid == ancestor) return 1;
  return 0;
}

static long window_pid(Display* d, Window w, Atom net_wm_pid) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  long pid = 0;
  if (XGetWindowProperty(d, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 1)
    pid = (long)*(unsigned long*)data;
  if (data) XFree(data);
  return pid;
}

// Whether the viewable window holds more than one pixel value.
static int shows_content(Display* d, Window w, int* width, int* height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 2 || a.height < 2) return 0;
  XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  unsigned long first = XGetPixel(image, 0, 0);
  int differs = 0;
  for (int y = 0; y < a.height && !differs; y++)
    for (int x = 0; x < a.width; x++)
      if (XGetPixel(image, x, y) != first) {
        differs = 1;
        break;
      }
  XDestroyImage(image);
  *width = a.width;
  *height = a.height;
  return differs;
}

static Atom net_wm_pid;
static long pid;  // 0 until read from standard input

// Reports and ends when the window belongs to the process and shows content.
static void look(Display* d, Window w, double at) {
  int width = 0, height = 0;
  if (pid == 0 || !descends_from(window_pid(d, w, net_wm_pid), pid) || !shows_content(d, w, &width, &height)) return;
  printf("paint %.3f 0x%lx %dx%d\n", at, w, width, height);
  exit(0);
}

int main(void) {
  // Never outlives the benchmark that started it.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "first-paint: cannot open display\n");
    return 2;
  }
  int damage_event, damage_error;
  if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
    fprintf(stderr, "first-paint: the X server has no DAMAGE extension\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(d);
  net_wm_pid = XInternAtom(d, "_NET_WM_PID", False);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  printf("ready\n");
  fflush(stdout);

  Window created[1024];
  size_t created_count = 0;
  char line[64];
  size_t line_length = 0;
  struct pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      double at = now_ms();
      if (e.type == CreateNotify && e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
        // Damage from here on; what was drawn before is seen by this first look.
        Window w = e.xcreatewindow.window;
        XDamageCreate(d, w, XDamageReportNonEmpty);
        if (created_count < sizeof created / sizeof *created) created[created_count++] = w;
        look(d, w, at);
      } else if (e.type == damage_event + XDamageNotify) {
        XDamageNotifyEvent* damage = (XDamageNotifyEvent*)&e;
        // Emptied first, so that drawing from now on is reported again.
        XDamageSubtract(d, damage->damage, None, None);
        look(d, damage->drawable, at);
      }
    }
    if (poll(fds, pid == 0 ? 2 : 1, -1) < 0 && errno != EINTR) return 2;
    if (pid == 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
      ssize_t n = read(STDIN_FILENO, line + line_length, sizeof line - 1 - line_length);
      if (n <= 0) return 2;
      line_length += (size_t)n;
      line[line_length] = 0;
      if (!strchr(line, '\n')) continue;
      pid = strtol(line, NULL, 10);
      if (pid <= 0) return 2;
      for (size_t i = 0; i < created_count; i++) look(d, created[i], now_ms());
    }
  }
}

#pragma once
// Close requests of the window manager (WM_DELETE_WINDOW, also what it
// sends for _NET_CLOSE_WINDOW) reach the program as GDK_DELETE events, and
// GTK drops one while another window of the group holds a grab, such as a
// modal dialog of the page. While a CloseRequests lives, GDK_DELETE events
// of the windows it is asked about go to `on_close` instead of through GTK;
// every other event takes GTK's usual way.
#include <gtk/gtk.h>

#include <functional>

namespace lumivane::shell {

class CloseRequests {
 public:
  // True when the request was for one of the program's windows and is handled.
  using Handler = std::function<bool(GdkWindow* window)>;

  explicit CloseRequests(Handler on_close);
  ~CloseRequests();
  CloseRequests(const CloseRequests&) = delete;
  CloseRequests& operator=(const CloseRequests&) = delete;

 private:
  static void on_event(GdkEvent* event, gpointer data);

  Handler on_close_;
};

}  // namespace lumivane::shell

// Close requests against a real X server: a WM_DELETE_WINDOW that GTK
// would drop (a modal dialog holds the group's grab) still reaches the
// handler, and requests for windows the handler does not claim take GTK's
// usual way.
#include "shell/close_requests.h"

#include <gtest/gtest.h>

// Xlib last: its macros clash with GoogleTest.
#include <gdk/gdkx.h>
#undef Status

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "testing/private_display.h"

namespace lumivane::shell {
namespace {

using namespace std::chrono_literals;

class CloseRequestsTest : public ::testing::Test {
 protected:
  // One private X server without a window manager serves the whole suite; if starting it, setting
  // DISPLAY or GTK's init fails, ready_ stays false and SetUp fails each test with the display's
  // reason.
  static void SetUpTestSuite() {
    display_ = std::make_unique<testing::PrivateDisplay>();
    ready_ = display_->start({.window_manager = false}) && ::setenv("DISPLAY", display_->name().c_str(), 1) == 0 &&
             gtk_init_check(nullptr, nullptr);
  }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(ready_) << "no private X display: " << display_->reason();
    main_ = shown_window();
    g_signal_connect(main_, "delete-event", G_CALLBACK(&CloseRequestsTest::count), &gtk_deletes_);
  }

  void TearDown() override {
    // Both windows are destroyed here because count keeps them alive through every delete request.
    for (GtkWidget* window : {dialog_, main_})
      if (window) gtk_widget_destroy(window);
    // The predicate never holds, so this simply runs the loop for 100 ms to let the destruction go
    // through; the false result is ignored.
    pump_until([] { return false; }, 100ms);
  }

  static GtkWidget* shown_window() {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 100);
    gtk_widget_show(window);
    // Waits until mapped, so the window has an X window for send_delete_window to address.
    pump_until([window] { return gtk_widget_get_mapped(window) != FALSE; });
    return window;
  }

  // A modal dialog over the main window, which holds the group's grab.
  void open_modal_dialog() {
    dialog_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_transient_for(GTK_WINDOW(dialog_), GTK_WINDOW(main_));
    gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
    g_signal_connect(dialog_, "delete-event", G_CALLBACK(&CloseRequestsTest::count), &dialog_deletes_);
    gtk_widget_show(dialog_);
    pump_until([this] { return gtk_widget_get_mapped(dialog_) != FALSE; });
  }

  // What a window manager sends for Alt+F4 or its close button.
  static void send_delete_window(GtkWidget* window) {
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    Display* xdisplay = GDK_WINDOW_XDISPLAY(gdk_window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(gdk_window);
    event.xclient.message_type = XInternAtom(xdisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(xdisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the message goes to the client that created the window, as one from a
    // window manager would.
    XSendEvent(xdisplay, GDK_WINDOW_XID(gdk_window), False, NoEventMask, &event);
    XFlush(xdisplay);
  }

  // done is checked before the first pump, so a condition that already holds returns true at once;
  // each round drains every pending event and sleeps 5 ms, and the result is false once the
  // deadline has passed.
  static bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  static gboolean count(GtkWidget*, GdkEvent*, gpointer data) {
    ++*static_cast<int*>(data);
    return TRUE;  // the window stays, so the test owns it to the end
  }

  static inline std::unique_ptr<testing::PrivateDisplay> display_;
  static inline bool ready_ = false;
  GtkWidget* main_ = nullptr;
  GtkWidget* dialog_ = nullptr;
  int gtk_deletes_ = 0, dialog_deletes_ = 0;
};

TEST_F(CloseRequestsTest, GtkAloneDropsARequestWhileAModalDialogIsOpen) {
  open_modal_dialog();
  send_delete_window(main_);
  // Here the timeout is the expected outcome: no delete-event within 500 ms.
  EXPECT_FALSE(pump_until([this] { return gtk_deletes_ > 0; }, 500ms));
}

TEST_F(CloseRequestsTest, HandsTheRequestOnWhileAModalDialogIsOpen) {
  std::vector<GdkWindow*> asked;
  CloseRequests requests([&](GdkWindow* window) {
    asked.push_back(window);
    // Claims only the main window, so requests for any other window fall through to GTK.
    return window == gtk_widget_get_window(main_);
  });
  open_modal_dialog();
  send_delete_window(main_);
  ASSERT_TRUE(pump_until([&] { return !asked.empty(); }));
  // Asked exactly once, with the main window's GdkWindow.
  EXPECT_EQ(asked, std::vector{gtk_widget_get_window(main_)});
  EXPECT_EQ(gtk_deletes_, 0) << "handled, not passed on to GTK as well";
}

TEST_F(CloseRequestsTest, LeavesRequestsItDoesNotClaimToGtk) {
  int claims = 0;
  CloseRequests requests([&](GdkWindow* window) {
    ++claims;
    return window == gtk_widget_get_window(main_);
  });
  open_modal_dialog();
  send_delete_window(dialog_);
  ASSERT_TRUE(pump_until([this] { return dialog_deletes_ > 0; }));
  // The dialog's request was offered once, declined, and then reached the dialog's own
  // delete-event through GTK.
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(gtk_deletes_, 0);
}

TEST_F(CloseRequestsTest, GivesEventsBackToGtkWhenItGoes) {
  int claims = 0;
  {
    // The handler is installed and removed within this scope, so the request that follows must go
    // through GTK without reaching it.
    CloseRequests requests([&](GdkWindow*) { return ++claims > 0; });
  }
  send_delete_window(main_);
  ASSERT_TRUE(pump_until([this] { return gtk_deletes_ > 0; }));
  EXPECT_EQ(claims, 0);
}

}  // namespace
}  // namespace lumivane::shell

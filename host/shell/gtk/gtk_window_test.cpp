// The GTK window against a real X server: what the operations ask for must
// arrive at the X window in device pixels. Run once at GDK scale 1 and once
// with GDK_SCALE=2 (CTest sets the environment), where GTK's own units are
// half the device pixels.
#include "shell/gtk_window.h"

#include <gtest/gtest.h>

#include "shell/border_resize.h"
// Xlib last: its macros clash with GoogleTest, and its Status with ours.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#undef Status

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "shell/main_thread.h"
#include "testing/private_display.h"

namespace lumivane::shell {
namespace {

using namespace std::chrono_literals;

}  // namespace

void PrintTo(const PhysicalSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }
void PrintTo(const PhysicalPosition& p, std::ostream* os) { *os << p.x << "," << p.y; }
template <class T>
void PrintTo(const Result<T>& r, std::ostream* os) {
  if (r)
    PrintTo(*r, os);
  else
    *os << "error: " << r.error();
}

namespace {

testing::PrivateDisplay* display_server = nullptr;
bool display_ready = false;

class DisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<testing::PrivateDisplay>();
    display_server = server_.get();
    display_ready =
        server_->start() && ::setenv("DISPLAY", server_->name().c_str(), 1) == 0 && gtk_init_check(nullptr, nullptr);
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<testing::PrivateDisplay> server_;
};

int expected_scale() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale ? std::atoi(scale) : 1;
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// What the X server holds for the window, in device pixels.
struct XGeometry {
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
  bool operator==(const XGeometry&) const = default;
};

class GtkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_ready) GTEST_SKIP() << "no private X display: " << (display_server ? display_server->reason() : "");
    widget_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(widget_);
    gtk_window_set_decorated(GTK_WINDOW(widget_), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(widget_), 590, 150);
    window_ = std::make_unique<GtkHostWindow>(GTK_WINDOW(widget_), "main");
    ASSERT_TRUE(window_->show());
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(widget_); }));
  }
  void TearDown() override {
    if (!widget_) return;
    window_.reset();
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
    pump_until([] { return true; });
  }

  Display* xdisplay() { return gdk_x11_display_get_xdisplay(gtk_widget_get_display(widget_)); }
  ::Window xid() { return gdk_x11_window_get_xid(gtk_widget_get_window(widget_)); }

  XGeometry x_geometry() {
    gdk_display_sync(gtk_widget_get_display(widget_));
    XGeometry g;
    ::Window root, child;
    int x, y;
    unsigned border, depth;
    XGetGeometry(xdisplay(), xid(), &root, &x, &y, &g.width, &g.height, &border, &depth);
    XTranslateCoordinates(xdisplay(), xid(), root, 0, 0, &g.x, &g.y, &child);
    return g;
  }

  bool x_keep_above() {
    gdk_display_sync(gtk_widget_get_display(widget_));
    Atom state = XInternAtom(xdisplay(), "_NET_WM_STATE", False);
    Atom above = XInternAtom(xdisplay(), "_NET_WM_STATE_ABOVE", False);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(xdisplay(), xid(), state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data);
    bool found = false;
    for (unsigned long i = 0; i < count; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == above;
    if (data) XFree(data);
    return found;
  }

  // Docks like the program does and waits for the X server to agree.
  void place(PhysicalSize size, PhysicalPosition position) {
    ASSERT_TRUE(window_->set_min_size({80, 60}));
    ASSERT_TRUE(window_->set_size(size));
    ASSERT_TRUE(window_->set_position(position));
    XGeometry want{position.x, position.y, size.width, size.height};
    EXPECT_TRUE(pump_until([&] { return x_geometry() == want; }))
        << "X window at " << x_geometry().x << "," << x_geometry().y << " " << x_geometry().width << "x"
        << x_geometry().height;
    // GTK learns the new size from the configure event, a little later.
    EXPECT_TRUE(pump_until([&] { return window_->inner_size() == Result<PhysicalSize>(size); }));
  }

  MainThreadScope main_thread_;
  GtkWidget* widget_ = nullptr;
  std::unique_ptr<GtkHostWindow> window_;
};

TEST_F(GtkWindowTest, MonitorsAreReportedInDevicePixels) {
  auto primary = window_->primary_monitor();
  ASSERT_TRUE(primary.has_value());
  ASSERT_TRUE(primary->has_value());
  EXPECT_EQ((*primary)->size, (PhysicalSize{1920, 1080}));
  EXPECT_EQ((*primary)->position, (PhysicalPosition{0, 0}));
  EXPECT_DOUBLE_EQ((*primary)->scale_factor, expected_scale());

  auto current = window_->current_monitor();
  ASSERT_TRUE(current.has_value());
  ASSERT_TRUE(current->has_value());
  EXPECT_EQ((*current)->size, (PhysicalSize{1920, 1080}));

  auto all = window_->available_monitors();
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 1u);
  EXPECT_EQ(all->front().size, (PhysicalSize{1920, 1080}));
  EXPECT_EQ(gtk_widget_get_scale_factor(widget_), expected_scale());
}

// Where GDK does not scale windows, a font resolution other than 96 DPI
// (what an XSETTINGS manager hands GTK as Xft/DPI) is the fractional scale.
TEST_F(GtkWindowTest, AFontResolutionGivesAFractionalScaleOnlyAtGdkScaleOne) {
  GdkScreen* screen = gtk_widget_get_screen(widget_);
  double before = gdk_screen_get_resolution(screen);
  for (double dpi : {120.0, 144.0, 96.0, -1.0}) {
    SCOPED_TRACE(dpi);
    gdk_screen_set_resolution(screen, dpi);
    auto primary = window_->primary_monitor();
    ASSERT_TRUE(primary.has_value() && primary->has_value());
    double expected = expected_scale() > 1 ? expected_scale() : dpi > 0 ? dpi / 96.0 : 1.0;
    EXPECT_DOUBLE_EQ((*primary)->scale_factor, expected);
    EXPECT_EQ((*primary)->size, (PhysicalSize{1920, 1080}));
  }
  gdk_screen_set_resolution(screen, before);
}

TEST_F(GtkWindowTest, SizeAndPositionReachTheXWindow) {
  struct Case {
    PhysicalSize size;
    PhysicalPosition position;
  };
  for (Case c :
       {Case{{1920, 240}, {0, 0}}, Case{{1920, 240}, {0, 840}}, Case{{400, 1080}, {0, 0}}, Case{{400, 1080}, {1520, 0}},
        Case{{1920, 96}, {0, 984}}, Case{{1920, 240}, {0, 840}}, Case{{1920, 96}, {0, 984}}, Case{{1920, 76}, {0, 0}},
        Case{{170, 1080}, {1750, 0}}, Case{{1920, 76}, {0, 1004}}, Case{{400, 1080}, {1520, 0}}}) {
    SCOPED_TRACE(::testing::Message() << c.size.width << "x" << c.size.height << " at " << c.position.x << ","
                                      << c.position.y);
    place(c.size, c.position);
    EXPECT_TRUE(pump_until([&] { return window_->inner_size() == Result<PhysicalSize>(c.size); }));
    EXPECT_EQ(window_->outer_position(), Result<PhysicalPosition>(c.position));
  }
}

TEST_F(GtkWindowTest, MinimumSizeHoldsAgainstSmallerRequests) {
  place({1920, 240}, {0, 0});
  ASSERT_TRUE(window_->set_min_size({280, 180}));
  ASSERT_TRUE(window_->set_size({100, 80}));
  EXPECT_EQ(window_->inner_size(), Result<PhysicalSize>(PhysicalSize{280, 180}));
  EXPECT_TRUE(pump_until([&] { return x_geometry().width == 280 && x_geometry().height == 180; }))
      << x_geometry().width << "x" << x_geometry().height;
  ASSERT_TRUE(window_->set_min_size({80, 60}));
  ASSERT_TRUE(window_->set_size({80, 60}));
  EXPECT_TRUE(pump_until([&] { return x_geometry().width == 80 && x_geometry().height == 60; }))
      << x_geometry().width << "x" << x_geometry().height;
}

// Docks follow each other within milliseconds, and each reads the size the
// one before asked for: the window manager's answer is not waited for.
TEST_F(GtkWindowTest, TheSizeAskedForIsTheSizeUntilTheWindowManagerAnswers) {
  place({1920, 240}, {0, 0});
  const auto scale = static_cast<std::uint32_t>(expected_scale());
  for (PhysicalSize size : {PhysicalSize{400, 1080}, PhysicalSize{1920, 240}, PhysicalSize{400, 1080},
                            PhysicalSize{1920, 76}, PhysicalSize{1920, 240}, PhysicalSize{213, 1080}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    ASSERT_TRUE(window_->set_size(size));
    ASSERT_TRUE(window_->set_position({0, 0}));
    // GTK's units round an odd width up at scale 2.
    PhysicalSize asked{(size.width + scale - 1) / scale * scale, size.height};
    EXPECT_EQ(window_->inner_size(), Result<PhysicalSize>(asked));
  }
  EXPECT_TRUE(pump_until([&] { return x_geometry().width == (213 + scale - 1) / scale * scale; }));
  EXPECT_TRUE(pump_until([&] {
    return window_->inner_size() == Result<PhysicalSize>(PhysicalSize{x_geometry().width, 1080});
  }));
}

// A size that the window manager does not give is reported only until the
// request is given up: an answer of another size may be a minimum the window
// manager applied on the way, so it alone does not settle the request.
TEST_F(GtkWindowTest, TheWindowManagersAnswerReplacesASizeItDidNotGive) {
  place({1920, 240}, {0, 0});
  GdkGeometry limit{};
  limit.max_width = 500;
  limit.max_height = 500;
  // Behind the window's back: a limit that the window layer does not know.
  gtk_window_set_geometry_hints(GTK_WINDOW(widget_), nullptr, &limit, GDK_HINT_MAX_SIZE);
  gdk_window_set_geometry_hints(gtk_widget_get_window(widget_), &limit, GDK_HINT_MAX_SIZE);
  const auto scale = static_cast<std::uint32_t>(expected_scale());
  ASSERT_TRUE(window_->set_size({800 * scale, 800 * scale}));
  EXPECT_EQ(window_->inner_size(), Result<PhysicalSize>(PhysicalSize{800 * scale, 800 * scale}));
  // Once GTK has handled the answer, the window reports what it was given.
  GdkWindow* gdk_window = gtk_widget_get_window(widget_);
  ASSERT_TRUE(
      pump_until([&] { return gdk_window_get_width(gdk_window) == 500 && gdk_window_get_height(gdk_window) == 500; }));
  EXPECT_TRUE(pump_until([&] {
    return window_->inner_size() == Result<PhysicalSize>(PhysicalSize{500 * scale, 500 * scale});
  }));
}

TEST_F(GtkWindowTest, TopmostIsTheKeepAboveStateAndLeavesTheGeometry) {
  place({1920, 240}, {0, 840});
  XGeometry before = x_geometry();
  for (bool on : {true, true, false, false, true}) {
    SCOPED_TRACE(on);
    ASSERT_TRUE(window_->set_topmost(on));
    EXPECT_TRUE(pump_until([&] { return x_keep_above() == on; }));
    EXPECT_EQ(x_geometry(), before);
  }
}

TEST_F(GtkWindowTest, StateQueriesFollowTheWindow) {
  EXPECT_EQ(window_->is_visible(), Result<bool>(true));
  EXPECT_EQ(window_->is_decorated(), Result<bool>(false));
  EXPECT_EQ(window_->is_minimized(), Result<bool>(false));
  ASSERT_TRUE(window_->maximize());
  EXPECT_TRUE(pump_until([&] { return window_->is_maximized() == Result<bool>(true); }));
  ASSERT_TRUE(window_->toggle_maximize());
  EXPECT_TRUE(pump_until([&] { return window_->is_maximized() == Result<bool>(false); }));
  ASSERT_TRUE(window_->set_fullscreen(true));
  EXPECT_TRUE(pump_until([&] { return window_->is_fullscreen() == Result<bool>(true); }));
  ASSERT_TRUE(window_->set_fullscreen(false));
  EXPECT_TRUE(pump_until([&] { return window_->is_fullscreen() == Result<bool>(false); }));
}

TEST_F(GtkWindowTest, ADestroyedWindowRefusesEveryOperation) {
  gtk_widget_destroy(widget_);
  EXPECT_FALSE(window_->set_size({400, 400}));
  EXPECT_FALSE(window_->inner_size());
  EXPECT_FALSE(window_->current_monitor());
  EXPECT_FALSE(window_->close());
}

TEST_F(GtkWindowTest, CloseDestroysTheWindow) {
  bool destroyed = false;
  g_signal_connect_swapped(widget_, "destroy", G_CALLBACK(+[](bool* flag, GtkWidget*) { *flag = true; }), &destroyed);
  ASSERT_TRUE(window_->close());
  EXPECT_TRUE(pump_until([&] { return destroyed; }));
  EXPECT_FALSE(window_->is_visible());
}

// A frameless window with border resizing over a child that stands for the
// page, 400 x 300 device pixels.
class BorderResizeTest : public GtkWindowTest {
 protected:
  void SetUp() override {
    GtkWindowTest::SetUp();
    if (IsSkipped()) return;
    page_ = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(widget_), page_);
    border_ = std::make_unique<BorderResize>(GTK_WINDOW(widget_));
    gtk_widget_show(page_);
    place({400, 300}, {100, 100});
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(page_); }));
  }
  void TearDown() override {
    border_.reset();
    GtkWindowTest::TearDown();
  }

  // The GDK window under the pointer once it is at (x, y) of the window,
  // in device pixels.
  GdkWindow* pointer_at(int x, int y) {
    XGeometry g = x_geometry();
    XWarpPointer(xdisplay(), None, DefaultRootWindow(xdisplay()), 0, 0, 0, 0, g.x + x, g.y + y);
    XSync(xdisplay(), False);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget_)));
    return gdk_device_get_window_at_position(pointer, nullptr, nullptr);
  }

  static GtkWidget* owner(GdkWindow* window) {
    gpointer widget = nullptr;
    if (window) gdk_window_get_user_data(window, &widget);
    return static_cast<GtkWidget*>(widget);
  }

  GtkWidget* page_ = nullptr;
  std::unique_ptr<BorderResize> border_;
};

// Each edge and corner shows its own direction; a little further in, the
// page has the pointer.
TEST_F(BorderResizeTest, TheBorderLiesAboveThePageWithTheCursorOfItsEdgeOrCorner) {
  struct Case {
    int x, y;
    const char* cursor;  // null: the page's own window
  };
  for (Case c :
       {Case{200, 1, "n-resize"}, Case{200, 298, "s-resize"}, Case{1, 150, "w-resize"}, Case{398, 150, "e-resize"},
        Case{1, 1, "nw-resize"}, Case{398, 1, "ne-resize"}, Case{1, 298, "sw-resize"}, Case{398, 298, "se-resize"},
        Case{398, 290, "se-resize"}, Case{10, 1, "nw-resize"}, Case{200, 150, nullptr}, Case{200, 12, nullptr}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    // GDK's view of what lies under the pointer can lag a warp: it is asked
    // until it answers.
    if (!c.cursor) {
      EXPECT_TRUE(pump_until([&] { return owner(pointer_at(c.x, c.y)) == page_; }));
      continue;
    }
    // GDK keeps one cursor per name.
    GdkCursor* expected = gdk_cursor_new_from_name(gtk_widget_get_display(widget_), c.cursor);
    EXPECT_TRUE(pump_until([&] {
      GdkWindow* under = pointer_at(c.x, c.y);
      return owner(under) == widget_ && gdk_window_get_cursor(under) == expected;
    }));
    g_object_unref(expected);
  }
}

TEST_F(BorderResizeTest, AMaximizedOrFullScreenWindowHasNoBorder) {
  struct Case {
    const char* what;
    std::function<Status()> enter, leave;
    std::function<bool()> in_state;
  };
  for (const Case& c :
       {Case{"maximized", [&] { return window_->maximize(); }, [&] { return window_->toggle_maximize(); },
             [&] { return window_->is_maximized() == Result<bool>(true); }},
        Case{"full screen", [&] { return window_->set_fullscreen(true); },
             [&] { return window_->set_fullscreen(false); },
             [&] { return window_->is_fullscreen() == Result<bool>(true); }}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.enter());
    ASSERT_TRUE(pump_until(c.in_state));
    ASSERT_TRUE(pump_until([&] { return x_geometry().width == 1920; }));
    EXPECT_TRUE(pump_until([&] { return owner(pointer_at(1, 540)) == page_; }));
    ASSERT_TRUE(c.leave());
    ASSERT_TRUE(pump_until([&] { return !c.in_state(); }));
    ASSERT_TRUE(pump_until([&] { return x_geometry().width == 400; }));
    EXPECT_TRUE(pump_until([&] { return owner(pointer_at(1, 150)) == widget_; }));
  }
}

}  // namespace
}  // namespace lumivane::shell

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new lumivane::shell::DisplayEnvironment);
  return RUN_ALL_TESTS();
}

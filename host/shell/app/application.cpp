#include "shell/application.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "dialogs.h"
#include "shell/asset_request.h"
#include "shell/border_resize.h"
#include "shell/clean_updates.h"
#include "shell/close_requests.h"
#include "shell/creation_size.h"
#include "shell/events.h"
#include "shell/exit_signals.h"
#include "shell/fatal.h"
#include "shell/gobject_ptr.h"
#include "shell/gtk_window.h"
#include "shell/ipc_script.h"
#include "shell/main_thread.h"
#include "shell/page_message.h"
#include "shell/page_restarts.h"
#include "shell/paths.h"
#include "shell/router.h"
#include "shell/shutdown.h"
#include "shell/signal_connection.h"
#include "shell/theme.h"
#include "shell/tooltip_after_press.h"
#include "shell/tooltip_on_move.h"
#include "shell/update_burst.h"

namespace lumivane::shell {

namespace {

constexpr const char* APP_SCHEME = "lumivane";
// Pages of this origin are the program's own; no other gets the channel.
constexpr std::string_view APP_ORIGIN_PREFIX = "lumivane://localhost/";
constexpr std::string_view APP_URL_PATTERN = "lumivane://localhost/*";

bool is_own_page(std::string_view uri) { return uri.starts_with(APP_ORIGIN_PREFIX); }

struct ScriptReply {
  CPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
  GObjectPtr<JSCContext> context;
  ScriptReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}

  void answer(bool ok, const nlohmann::ordered_json& value) { send(reply_text(ok, value)); }
  // As text, which the interface script parses: an object handed back as a
  // value reaches the page with its members in no fixed order.
  void send(const std::string& text) {
    GObjectPtr<JSCValue> js(jsc_value_new_string(context.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply.get(), js.get());
  }
};

// WebKitGTK 2.50 sends no repaint for a layer once its opacity is 0, so the
// closing frame of a fade that was cut short or painted late never reaches
// the view's store, and a faint copy of the faded element stays in the
// window. Once a burst of updates, or the updates after a key or pointer
// event (which start the fades of focus and hover), have gone quiet, the web
// process repaints the whole view once: a change of the base colour between
// two fully transparent ones makes it do that and changes no pixel. A
// running clock's lone updates make no burst, so left alone it costs nothing.
class SettledRepaint {
 public:
  // Long enough for a fade (0.1 s) whose frames come late.
  static constexpr Milliseconds AFTER_INPUT{400};

  explicit SettledRepaint(std::function<void()> repaint) : repaint_(std::move(repaint)) {
    observe_updates([this] { on_update(); });
  }
  ~SettledRepaint() { observe_updates({}); }
  SettledRepaint(const SettledRepaint&) = delete;
  SettledRepaint& operator=(const SettledRepaint&) = delete;

  void after_input() { repaint_by(now() + AFTER_INPUT); }

 private:
  static void end_source(GSource* source) {
    g_source_destroy(source);
    g_source_unref(source);
  }

  static Milliseconds now() {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::microseconds(g_get_monotonic_time()));
  }

  void on_update() {
    const Milliseconds at = now();
    auto step = after_update(burst_, at);
    burst_ = step.state;
    if (step.repaint_at)
      repaint_by(*step.repaint_at);
    else if (timer_)
      repaint_by(at + BurstRules{}.quiet);  // a repaint is due: the updates after it move it on
  }

  void repaint_by(Milliseconds at) {
    due_ = std::max(due_, at);
    if (!timer_) arm(due_ - now());
  }

  void arm(Milliseconds delay) {
    timer_.reset(g_timeout_source_new(static_cast<guint>(std::max<Milliseconds::rep>(delay.count(), 0))));
    g_source_set_callback(timer_.get(), &SettledRepaint::on_timer, this, nullptr);
    g_source_attach(timer_.get(), nullptr);
  }

  // Updates that went on moved the repaint later.
  static gboolean on_timer(gpointer data) {
    auto* self = static_cast<SettledRepaint*>(data);
    self->timer_.reset();
    if (const auto left = self->due_ - now(); left > Milliseconds{0}) {
      self->arm(left);
      return G_SOURCE_REMOVE;
    }
    self->burst_ = {};
    self->repaint_();
    return G_SOURCE_REMOVE;
  }

  std::function<void()> repaint_;
  UpdateBurst burst_;
  Milliseconds due_{0};
  CPtr<GSource, &SettledRepaint::end_source> timer_;
};

}  // namespace

// One window made from its definition, with its web view.
struct ShellWindow {
  WindowDefinition definition;
  GtkWidget* widget = nullptr;    // the GtkWindow; GTK owns it until destroyed
  WebKitWebView* view = nullptr;  // owned by the window
  EventRegistry::PageId page = 0;
  std::string channel_key;         // known only to the interface script of the top frame
  std::unique_ptr<Window> window;  // operations in physical pixels
  std::unique_ptr<BorderResize> border;
  std::unique_ptr<TooltipOnMove> tooltips;
  std::unique_ptr<TooltipAfterPress> press_tooltips;
  std::optional<PhysicalPosition> last_position;
  std::optional<PhysicalSize> last_size;
  PageRestarts restarts;  // of the page after its web process ended
  class ShellApp* app = nullptr;
  // Last, so they go first: nothing may reach the record once it is gone.
  std::vector<SignalConnection> signals;
};

class ShellApp : public AppHandle, public std::enable_shared_from_this<ShellApp> {
 public:
  ShellApp(AppBuilder builder, AppContext context, LaunchOptions options)
      : context_(std::move(context)),
        options_(options),
        facilities_(std::move(builder.facilities_)),
        setup_(std::move(builder.setup_)),
        handler_(std::move(builder.handler_)) {}

  // AppHandle
  StateRegistry& state() override { return state_; }
  Result<std::filesystem::path> config_folder() override { return shell::config_folder(context_.identifier); }
  Status emit_event(std::string_view name, const nlohmann::json& payload) override {
    if (!is_valid_event_name(name)) return fail("invalid event name: " + std::string(name));
    if (!post_to_main([self = shared_from_this(), name = std::string(name), payload] { self->deliver(name, payload); }))
      return fail(EVENT_LOOP_GONE);
    return {};
  }

  void build() {
    repair_partial_updates({webkit_get_major_version(), webkit_get_minor_version()});
    settled_repaint_ = std::make_unique<SettledRepaint>([this] { repaint_transparent_views(); });
    GObjectPtr<WebKitWebsiteDataManager> data;
    if (auto folder = data_folder(context_.identifier)) {
      auto base = folder->string();
      auto cache = (*folder / "cache").string();
      data.reset(webkit_website_data_manager_new("base-data-directory", base.c_str(), "base-cache-directory",
                                                 cache.c_str(), nullptr));
    } else {
      data.reset(webkit_website_data_manager_new_ephemeral());
    }
    web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
    // Module scripts with crossorigin, lazily imported chunks and local
    // storage need a secure, CORS-enabled scheme.
    webkit_security_manager_register_uri_scheme_as_secure(security, APP_SCHEME);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, APP_SCHEME);
    webkit_web_context_register_uri_scheme(web_context_.get(), APP_SCHEME, &ShellApp::on_scheme_request, this, nullptr);
    if (options_.automation) {
      webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
      automation_started_ =
          connect_signal(web_context_.get(), "automation-started", G_CALLBACK(&ShellApp::on_automation_started), this);
    }
    for (auto& facility : facilities_) facility->on_build(*this);
  }

  // Returns the exit code once the loop has ended and every thread of the
  // program has stopped.
  int run() {
    MainThreadScope main_thread;
    // The window manager's close requests and the signals that end a
    // program from outside end it as closing its window does, which saves
    // the window state.
    CloseRequests close_requests([this](GdkWindow* window) { return close_window_of(window); });
    ExitSignals exit_signals([this] { close_all_windows(); });
    for (const auto& definition : context_.windows) {
      if (!definition.create_at_startup) continue;
      auto created = create_window(definition);
      if (!created) stop_with_fatal_error("Failed to setup app: " + created.error());
      ShellWindow& w = **created;
      const double scale = creation_scale(*w.window);
      if (auto sized = w.window->set_size(to_physical(definition.size, scale)); !sized)
        g_debug("window %s was not given its size: %s", definition.label.c_str(), sized.error().c_str());
      // Saved state is applied before the window is first shown.
      for (auto& facility : facilities_) facility->on_window_created(*w.window);
      PhysicalSize minimum = to_physical(definition.min_size, scale);
      if (auto restored = w.window->inner_size()) minimum = creation_min_size(minimum, *restored);
      if (auto limited = w.window->set_min_size(minimum); !limited)
        g_debug("window %s was not given its minimum size: %s", definition.label.c_str(), limited.error().c_str());
      show_window(w);
    }
    if (auto status = setup_(shared_from_this()); !status)
      stop_with_fatal_error("Failed to setup app: error encountered during setup hook: " + status.error());

    if (!windows_.empty()) gtk_main();

    std::vector<Window*> remaining;
    for (auto& w : windows_)
      if (w->window) remaining.push_back(w->window.get());
    end_application(*this, facilities_, remaining);
    return exit_code_;
  }

 private:
  Result<ShellWindow*> create_window(const WindowDefinition& definition) {
    if (definition.label.empty()) return fail("a window needs a label");
    auto channel_key = new_channel_key();
    if (!channel_key) return fail(channel_key.error());
    auto holder = std::make_unique<ShellWindow>();
    ShellWindow& w = *holder;
    w.definition = definition;
    w.channel_key = std::move(*channel_key);
    w.page = next_page_++;
    w.app = this;

    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    w.widget = widget;
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, definition.title.c_str());
    apply_theme(window, definition.theme);
    // Its size and minimum are set by run, in physical pixels.
    gtk_window_set_resizable(window, definition.resizable);
    gtk_window_set_decorated(window, definition.decorations);
    gtk_window_set_keep_above(window, definition.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, definition.skip_taskbar);
    gtk_window_set_accept_focus(window, TRUE);
    gtk_window_set_focus_on_map(window, definition.focus);
    set_icon(window);
    if (definition.transparent) {
      GdkScreen* screen = gtk_widget_get_screen(widget);
      if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(widget, visual);
      gtk_widget_set_app_paintable(widget, TRUE);
    }

    w.view = create_web_view(w);
    install_dialogs(w.view, window);
    gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(w.view));

    w.signals.push_back(connect_signal(widget, "configure-event", G_CALLBACK(&ShellApp::on_configure), &w));
    w.signals.push_back(connect_signal(widget, "delete-event", G_CALLBACK(&ShellApp::on_delete), &w));
    w.signals.push_back(connect_signal(widget, "destroy", G_CALLBACK(&ShellApp::on_destroy), &w));

    w.window = std::make_unique<GtkHostWindow>(window, definition.label);
    // The window manager draws no frame, so the window brings its own border.
    w.border = std::make_unique<BorderResize>(window);
    w.tooltips = std::make_unique<TooltipOnMove>(window);
    w.press_tooltips = std::make_unique<TooltipAfterPress>(GTK_WIDGET(w.view));

    gtk_widget_show(GTK_WIDGET(w.view));
    if (definition.maximized) gtk_window_maximize(window);
    if (definition.fullscreen) gtk_window_fullscreen(window);
    load_page(w);

    windows_.push_back(std::move(holder));
    return &w;
  }

  static void load_page(ShellWindow& w) {
    std::string url = std::string(APP_ORIGIN_PREFIX) + w.definition.url;
    webkit_web_view_load_uri(w.view, url.c_str());
  }

  // The definition's logical sizes are scaled for the monitor the window
  // opens on; the system places it, on the primary one.
  static double creation_scale(Window& window) {
    auto primary = window.primary_monitor();
    return primary && *primary ? (*primary)->scale_factor : 1.0;
  }

  static void show_window(ShellWindow& w) {
    if (!w.definition.visible) return;
    gtk_widget_show(w.widget);
    if (w.definition.focus) gtk_window_present(GTK_WINDOW(w.widget));
  }

  void set_icon(GtkWindow* window) {
    const Icon& icon = context_.icon;
    if (icon.rgba.size() != std::size_t{icon.width} * icon.height * 4 || icon.width == 0) return;
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                          static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                          static_cast<int>(icon.width * 4), nullptr, nullptr));
    gtk_window_set_icon(window, pixbuf.get());  // the window keeps its own copy of the pixels
  }

  WebKitWebView* create_web_view(ShellWindow& w) {
    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    std::string script = ipc_script(w.definition.label, w.channel_key);
    const char* allow[] = {APP_URL_PATTERN.data(), nullptr};
    CPtr<WebKitUserScript, webkit_user_script_unref> user_script(
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr));
    webkit_user_content_manager_add_script(content.get(), user_script.get());
    std::string signal = "script-message-with-reply-received::" + std::string(IPC_HANDLER_NAME);
    w.signals.push_back(connect_signal(content.get(), signal.c_str(), G_CALLBACK(&ShellApp::on_script_message), &w));
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), IPC_HANDLER_NAME.data(),
                                                                           nullptr);

    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_javascript(settings.get(), TRUE);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    // The HUD repaints a small area every frame while the clock runs; without
    // a GPU the compositor costs many times the page's own work.
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                              "user-content-manager", content.get(), "settings", settings.get(),
                                              "is-controlled-by-automation", options_.automation, nullptr));
    GdkRGBA clear{0, 0, 0, 0};
    if (w.definition.transparent) webkit_web_view_set_background_color(view, &clear);
    w.signals.push_back(connect_signal(view, "decide-policy", G_CALLBACK(&ShellApp::on_decide_policy), &w));
    w.signals.push_back(connect_signal(view, "create", G_CALLBACK(&ShellApp::on_create), &w));
    w.signals.push_back(connect_signal(view, "load-changed", G_CALLBACK(&ShellApp::on_load_changed), &w));
    w.signals.push_back(
        connect_signal(view, "web-process-terminated", G_CALLBACK(&ShellApp::on_web_process_terminated), &w));
    for (const char* input : {"key-press-event", "key-release-event", "button-press-event", "button-release-event",
                              "motion-notify-event", "leave-notify-event", "scroll-event"})
      w.signals.push_back(connect_signal(view, input, G_CALLBACK(&ShellApp::on_input), &w));
    return view;
  }

  // Passes every event on; it only tells the repaint that input came.
  static gboolean on_input(GtkWidget*, GdkEvent*, ShellWindow* w) {
    if (w->app->settled_repaint_) w->app->settled_repaint_->after_input();
    return FALSE;
  }

  // Alternates the base colour between two fully transparent ones.
  void repaint_transparent_views() {
    repaint_tint_ = !repaint_tint_;
    const double tint = repaint_tint_ ? 1.0 / 255 : 0.0;
    GdkRGBA clear{tint, tint, tint, 0};
    for (const auto& w : windows_)
      if (w->definition.transparent) webkit_web_view_set_background_color(w->view, &clear);
  }

  void deliver(const std::string& name, const nlohmann::json& payload) {
    for (const auto& target : events_.targets(name)) {
      auto it = std::ranges::find(windows_, target.page, [](const auto& w) { return w->page; });
      if (it == windows_.end()) continue;
      std::string script = callback_script(target.handler, payload);
      webkit_web_view_evaluate_javascript((*it)->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  }

  ShellWindow* find_window(WebKitWebView* view) {
    auto it = std::ranges::find(windows_, view, [](const auto& w) { return w->view; });
    return it == windows_.end() ? nullptr : it->get();
  }

  // Signal handlers.

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<ShellApp*>(data);
    AssetAnswer answer = answer_asset_request(self->context_, webkit_uri_scheme_request_get_uri(request));
    CPtr<GBytes, g_bytes_unref> bytes(g_bytes_new(answer.body.data(), answer.body.size()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", answer.policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer data) {
    auto* w = static_cast<ShellWindow*>(data);
    auto answer = std::make_shared<ScriptReply>(reply, jsc_value_get_context(value));
    Responder responder([answer](bool ok, nlohmann::ordered_json result) {
      if (on_main_thread())
        answer->answer(ok, result);
      else
        post_to_main([answer, ok, result = std::move(result)] { answer->answer(ok, result); });
    });

    GCharPtr text(jsc_value_to_json(value, 0));
    auto message = text ? parse_page_message(text.get())
                        : Result<PageMessage>(fail("malformed command call: the message cannot be written as JSON"));
    if (!message) {
      responder.reject(message.error());
      return TRUE;
    }
    // Subframes have a channel of their own, but not the key.
    const char* uri = webkit_web_view_get_uri(w->view);
    const bool own_page = uri && is_own_page(uri) && message->key == w->channel_key;
    PageCall call{std::move(message->command),
                  std::move(message->arguments),
                  {w->definition.label, own_page},
                  w->page,
                  w->window.get(),
                  std::move(responder),
                  std::move(message->wide_integers)};
    Router router{w->app->context_, w->app->events_, w->app->shared_from_this(), w->app->handler_};
    router.route(std::move(call));
    return TRUE;
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) {
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        auto* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string_view target = uri ? uri : "";
        // The page never leaves the application origin.
        if (is_own_page(target) || target == "about:blank")
          webkit_policy_decision_use(decision);
        else
          webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        webkit_policy_decision_ignore(decision);
        return TRUE;
      case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // Nothing is downloaded.
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
          webkit_policy_decision_ignore(decision);
          return TRUE;
        }
        return FALSE;
      }
      default:
        return FALSE;
    }
  }

  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* w = static_cast<ShellWindow*>(data);
    // A new document starts without subscriptions.
    if (event == WEBKIT_LOAD_COMMITTED) w->app->events_.forget_page(w->page);
  }

  // The view keeps showing the dead page's last frame and starts no new
  // process by itself. A fresh load does, and the page starts over from what
  // it stored, as after a restart. A page that keeps dying ends the program
  // rather than leave a window that looks live.
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* w = static_cast<ShellWindow*>(data);
    ShellApp* app = w->app;
    app->events_.forget_page(w->page);
    if (w->restarts.load_again(PageRestarts::Clock::now())) {
      load_page(*w);
      return;
    }
    const ProcessEnd end = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? ProcessEnd::Crashed
                           : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? ProcessEnd::OutOfMemory
                                                                                : ProcessEnd::Terminated;
    std::string report = fatal_report("main", w->restarts.give_up_message(end));
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
    // The window state is still the user's: the usual end saves it.
    app->exit_code_ = FATAL_EXIT_STATUS;
    gtk_main_quit();
  }

  static gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
    auto* w = static_cast<ShellWindow*>(data);
    if (!w->window) return FALSE;
    const int scale = window_scale(GTK_WINDOW(widget));
    GdkRectangle frame{};
    if (GdkWindow* gdk = gtk_widget_get_window(widget)) gdk_window_get_frame_extents(gdk, &frame);
    PhysicalPosition position{to_physical_coordinate(frame.x, scale), to_physical_coordinate(frame.y, scale)};
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    PhysicalSize size{to_physical_length(width, scale), to_physical_length(height, scale)};
    if (w->last_position != position) {
      w->last_position = position;
      WindowEvent event{WindowEvent::Kind::Moved, position, {}};
      for (auto& facility : w->app->facilities_) facility->on_window_event(*w->window, event);
    }
    if (w->last_size != size) {
      w->last_size = size;
      WindowEvent event{WindowEvent::Kind::Resized, {}, size};
      for (auto& facility : w->app->facilities_) facility->on_window_event(*w->window, event);
    }
    return FALSE;
  }

  // The page's own close (gtk_window_close) comes this way.
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    notify_close_requested(*static_cast<ShellWindow*>(data));
    return FALSE;  // nothing keeps the window open
  }

  static void notify_close_requested(ShellWindow& w) {
    if (!w.window) return;
    WindowEvent event{WindowEvent::Kind::CloseRequested, {}, {}};
    for (auto& facility : w.app->facilities_) facility->on_window_event(*w.window, event);
  }

  // What GTK does for a close request that nothing stops; on_destroy lets
  // the window go.
  static void close(ShellWindow& w) {
    notify_close_requested(w);
    gtk_widget_destroy(w.widget);
  }

  bool close_window_of(GdkWindow* window) {
    auto it = std::ranges::find(windows_, window, [](const auto& w) { return gtk_widget_get_window(w->widget); });
    if (it == windows_.end()) return false;
    close(**it);
    return true;
  }

  void close_all_windows() {
    std::vector<ShellWindow*> open;
    for (const auto& w : windows_) open.push_back(w.get());
    for (ShellWindow* w : open) close(*w);
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* w = static_cast<ShellWindow*>(data);
    ShellApp* app = w->app;
    app->events_.forget_page(w->page);
    std::erase_if(app->windows_, [w](const auto& held) { return held.get() == w; });
    if (app->windows_.empty()) gtk_main_quit();
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* self = static_cast<ShellApp*>(data);
    CPtr<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
    webkit_application_info_set_name(info.get(), self->context_.product_name.c_str());
    webkit_automation_session_set_application_info(session, info.get());
    self->automation_sessions_.push_back(
        connect_signal(session, "create-web-view", G_CALLBACK(&ShellApp::on_automation_create_view), self));
  }

  // The session drives the main window's own web view, which was made for
  // automation and has the same scheme, script, channel and policy.
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
    auto* self = static_cast<ShellApp*>(data);
    if (self->windows_.empty()) return nullptr;
    return self->windows_.front()->view;
  }

  AppContext context_;
  LaunchOptions options_;
  std::vector<std::unique_ptr<Facility>> facilities_;
  SetupStep setup_;
  CommandHandler handler_;
  StateRegistry state_;
  EventRegistry events_;
  GObjectPtr<WebKitWebContext> web_context_;
  SignalConnection automation_started_;
  std::vector<SignalConnection> automation_sessions_;
  std::vector<std::unique_ptr<ShellWindow>> windows_;
  EventRegistry::PageId next_page_ = 1;
  int exit_code_ = 0;
  std::unique_ptr<SettledRepaint> settled_repaint_;
  bool repaint_tint_ = false;
};

AppBuilder& AppBuilder::add_facility(std::unique_ptr<Facility> facility) {
  facilities_.push_back(std::move(facility));
  return *this;
}

AppBuilder& AppBuilder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

LaunchOptions parse_launch_options(int argc, char** argv) {
  // Only a program that WebKitWebDriver started (it sets the address of its
  // inspector server) and that was asked for it gets automation.
  LaunchOptions options;
  const char* server = std::getenv("WEBKIT_INSPECTOR_SERVER");
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0 && server && *server) options.automation = true;
  return options;
}

Result<Application> build_app(AppBuilder builder, AppContext context, LaunchOptions options) {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return fail(std::string("failed to open the display ") + (display && *display ? display : "(none set)"));
  }
  auto app = std::make_shared<ShellApp>(std::move(builder), std::move(context), options);
  app->build();
  return Application(std::move(app));
}

void run_event_loop(Application app) {
  // The application itself is not torn down: the process ends with it.
  std::shared_ptr<ShellApp> shell = std::move(app.app_);
  const int code = shell->run();
  std::fflush(nullptr);
  std::exit(code);
}

}  // namespace lumivane::shell

#include "dialogs.h"

#include <memory>

#include "shell/gobject_ptr.h"
#include "shell/signal_connection.h"

namespace lumivane::shell {

namespace {

using ScriptDialogPtr = CPtr<WebKitScriptDialog, webkit_script_dialog_unref>;

// Modal to the HUD and above it even while the HUD is kept above every
// other window; centred on it but kept on screen, since the HUD may be a
// thin strip along a screen edge.
void set_above(GtkWidget* dialog, GtkWindow* parent) {
  GtkWindow* window = GTK_WINDOW(dialog);
  gtk_window_set_transient_for(window, parent);
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_destroy_with_parent(window, TRUE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
}

// The dialog window owns what answers it and drops it when it goes.
template <class State>
State* attach(GtkWidget* dialog, std::unique_ptr<State> state) {
  State* held = state.get();
  g_object_set_data_full(G_OBJECT(dialog), "lumivane-request", state.release(),
                         [](gpointer p) { std::unique_ptr<State>(static_cast<State*>(p)); });
  return held;
}

// ---------------------------------------------------------------- confirm

// An unanswered request left behind (the HUD closed under the dialog) is
// closed by WebKit on its last reference, as declined.
struct PendingConfirm {
  ScriptDialogPtr request;
};

void on_confirm_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingConfirm*>(data);
  webkit_script_dialog_confirm_set_confirmed(pending->request.get(), response == GTK_RESPONSE_OK);
  webkit_script_dialog_close(pending->request.get());
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* request, gpointer data) {
  // The page asks only for confirmations; the others keep WebKit's own.
  if (webkit_script_dialog_get_dialog_type(request) != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  auto* parent = static_cast<GtkWindow*>(data);
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, "%s",
                                             webkit_script_dialog_get_message(request));
  set_above(dialog, parent);
  // A question from the page is the program's own.
  gtk_window_set_title(GTK_WINDOW(dialog), gtk_window_get_title(parent));
  // Return confirms, as in a browser; Escape and closing the window decline.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));
  auto* pending = attach(dialog, std::make_unique<PendingConfirm>(ScriptDialogPtr(webkit_script_dialog_ref(request))));
  g_signal_connect(dialog, "response", G_CALLBACK(&on_confirm_response), pending);
  gtk_window_present(GTK_WINDOW(dialog));
  return TRUE;
}

// ---------------------------------------------------------------- colour

// The page stores every colour as it is picked, so the chooser hands each
// change on at once and closing it, however, keeps the last one.
struct PendingColor {
  GObjectPtr<WebKitColorChooserRequest> request;
  GtkWidget* dialog = nullptr;
  WebKitWebView* view = nullptr;  // holds the parent, so outlives the dialog
  SignalConnection on_finished;
  bool finished = false;

  PendingColor(WebKitColorChooserRequest* r, GtkWidget* d, WebKitWebView* v)
      : request(WEBKIT_COLOR_CHOOSER_REQUEST(g_object_ref(r))), dialog(d), view(v) {}
  ~PendingColor() {
    on_finished.disconnect();
    if (!finished) webkit_color_chooser_request_finish(request.get());
  }
  PendingColor(const PendingColor&) = delete;
  PendingColor& operator=(const PendingColor&) = delete;
};

void on_color_changed(GObject* chooser, GParamSpec*, gpointer data) {
  auto* pending = static_cast<PendingColor*>(data);
  GdkRGBA rgba{};
  gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &rgba);
  webkit_color_chooser_request_set_rgba(pending->request.get(), &rgba);
}

// Finishing a request closes only our dialog: the engine keeps the chooser
// it made for it, and the web process counts the field's chooser as open.
// The field's next activation replaces that chooser, which ends it and tells
// the web process so, but shows nothing: the user's next click on the field
// did nothing, and a field gone while still counted open (its panel closed,
// the page reloaded) ended, once collected, whichever chooser was open by
// then. Activating the field here spends that on the stale chooser.
constexpr const char* END_FIELD_CHOOSER = R"((() => {
  const field = document.activeElement;
  if (!(field instanceof HTMLInputElement) || field.type !== 'color') return;
  field.showPicker();
})())";

void on_color_response(GtkDialog*, gint, gpointer data) {
  auto* pending = static_cast<PendingColor*>(data);
  if (pending->finished) return;
  WebKitWebView* view = pending->view;
  // The finish destroys the dialog and, with it, `pending`.
  webkit_color_chooser_request_finish(pending->request.get());
  webkit_web_view_evaluate_javascript(view, END_FIELD_CHOOSER, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Finished by us or by WebKit (the field went away): the chooser goes.
void on_color_finished(WebKitColorChooserRequest*, gpointer data) {
  auto* pending = static_cast<PendingColor*>(data);
  pending->finished = true;
  gtk_widget_destroy(pending->dialog);
}

// The page's one colour field is the accent's; the window switcher tells the
// chooser from the HUD by this title.
constexpr const char* COLOR_CHOOSER_TITLE = "Accent color";

gboolean on_run_color_chooser(WebKitWebView* view, WebKitColorChooserRequest* request, gpointer data) {
  auto* parent = static_cast<GtkWindow*>(data);
  GtkWidget* dialog = gtk_color_chooser_dialog_new(COLOR_CHOOSER_TITLE, parent);
  set_above(dialog, parent);
  GdkRGBA rgba{};
  webkit_color_chooser_request_get_rgba(request, &rgba);
  gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
  auto* pending = attach(dialog, std::make_unique<PendingColor>(request, dialog, view));
  pending->on_finished = connect_signal(request, "finished", G_CALLBACK(&on_color_finished), pending);
  g_signal_connect(dialog, "notify::rgba", G_CALLBACK(&on_color_changed), pending);
  g_signal_connect(dialog, "response", G_CALLBACK(&on_color_response), pending);
  gtk_window_present(GTK_WINDOW(dialog));
  return TRUE;
}

}  // namespace

void install_dialogs(WebKitWebView* view, GtkWindow* parent) {
  // The view lives inside `parent`, so these handlers never outlive it.
  g_signal_connect(view, "script-dialog", G_CALLBACK(&on_script_dialog), parent);
  g_signal_connect(view, "run-color-chooser", G_CALLBACK(&on_run_color_chooser), parent);
}

}  // namespace lumivane::shell

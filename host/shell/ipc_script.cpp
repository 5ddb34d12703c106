/*
 * Builds the script injected into one window's page. It posts {cmd, args} messages to the
 * lumivaneIpc handler. An answer whose ok is true resolves to its value, and any other answer
 * rejects. It keeps page callbacks numbered from 1, which the host runs by id. The interface is
 * frozen onto a window property that cannot be written or redefined. Its drag listeners run in the
 * capture phase: an odd press count arms a drag that starts at the first motion with the primary
 * button held. An even count asks the host to toggle maximize.
 */
#include "shell/ipc_script.h"

#include <nlohmann/json.hpp>

namespace lumivane::shell {

namespace {

// Answers come as {ok, value}: a rejection carries the error value itself.
constexpr std::string_view SCRIPT = R"js((() => {
  'use strict';
  const handler = window.webkit.messageHandlers.lumivaneIpc;
  const post = handler.postMessage.bind(handler);
  const label = __LABEL__;
  const callbacks = new Map();
  let nextCallback = 1;

  const ipc = Object.freeze({
    invoke(command, args) {
      return post({ cmd: String(command), args: args === undefined ? {} : args }).then((answer) => {
        if (answer !== null && typeof answer === 'object' && answer.ok === true) return answer.value;
        throw answer !== null && typeof answer === 'object' ? answer.value : answer;
      });
    },
    registerCallback(fn) {
      const id = nextCallback++;
      callbacks.set(id, fn);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    runCallback(id, payload) {
      const fn = callbacks.get(id);
      if (fn) fn(payload);
    },
    windowLabel: label,
  });
  Object.defineProperty(window, '__lumivaneIpc', { value: ipc, enumerable: false, configurable: false, writable: false });

  // Drag regions: a primary press on an element that itself carries the
  // attribute drags the window; a double press toggles maximize. The drag
  // is handed to the window manager at the press's first motion, while the
  // button is still held: a drag asked for after a quick click's release
  // would swallow the next press, and with it the double press.
  let pressed = false;
  document.addEventListener(
    'mousedown',
    (event) => {
      pressed = false;
      if (event.button !== 0) return;
      const target = event.target;
      if (!(target instanceof Element) || target.getAttribute('data-shell-drag-region') !== 'true') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      // The press count runs on over quick pairs of presses; each second one is a double press.
      if (event.detail >= 2 && event.detail % 2 === 0) ipc.invoke('shell|window|toggle_maximize', { label }).catch(() => {});
      else pressed = true;
    },
    true,
  );
  document.addEventListener(
    'mousemove',
    (event) => {
      if (!pressed) return;
      pressed = false;
      if ((event.buttons & 1) === 0) return;
      ipc.invoke('shell|window|start_dragging', { label }).catch(() => {});
    },
    true,
  );
  document.addEventListener('mouseup', () => (pressed = false), true);
})();
)js";

}  // namespace

std::string ipc_script(std::string_view window_label) {
  std::string script(SCRIPT);
  const std::string marker = "__LABEL__";
  // The label goes in as a quoted, escaped JSON string, which the script reads as a string
  // literal: a label a"b becomes "a\"b".
  script.replace(script.find(marker), marker.size(), nlohmann::json(std::string(window_label)).dump());
  return script;
}

}  // namespace lumivane::shell

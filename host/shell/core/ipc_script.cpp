/*
 * Builds the script injected into each page and the pieces the host needs to talk to it.
 * ipc_script fills a window label, a channel key and an argument depth limit into a JavaScript
 * template. That script exposes a frozen `__lumivaneIpc` object that copies arguments to plain
 * data and posts them with the key. It also parses each answer, which the host writes with
 * reply_text as `{ok, value}`, and it turns presses on drag regions into drag and maximize
 * commands. new_channel_key makes the key, so it must exist before ipc_script is called.
 */
#include "shell/ipc_script.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "shell/page_message.h"

namespace lumivane::shell {

namespace {

// Answers come as the JSON text of {ok, value}, parsed here so that the
// members keep the order the host wrote them in; a rejection carries the
// error value itself.
constexpr std::string_view SCRIPT = R"js((() => {
  'use strict';
  const handler = window.webkit.messageHandlers.lumivaneIpc;
  const post = handler.postMessage.bind(handler);
  const label = __LABEL__;
  // Only this script knows the key, and the host takes no call without it:
  // the channel of any other frame reaches nothing.
  const key = __KEY__;
  // Levels of arguments the host takes (the message itself is one more).
  const maxDepth = __MAX_DEPTH__;
  const parse = JSON.parse;
  const { defineProperty, getPrototypeOf, keys } = Object;
  const isArray = Array.isArray;
  const tagOf = Function.prototype.call.bind(Object.prototype.toString);
  const typeName = (value) => {
    const tag = tagOf(value).slice(8, -1);
    const made = tag === 'Object' ? getPrototypeOf(value).constructor : undefined;
    return typeof made === 'function' && made.name ? made.name : tag;
  };
  const DomNode = window.Node;
  const callbacks = new Map();
  let nextCallback = 1;

  class Unsendable {
    constructor(reason) {
      this.reason = reason;
    }
  }
  const cannotSend = (what) => new Unsendable('the arguments hold ' + what + ', which cannot be sent as JSON');

  // A plain-data copy of the arguments, which is what gets sent: the web view
  // drops a message holding anything else, and the call would never settle.
  function sendable(value, depth, open) {
    switch (typeof value) {
      case 'function':
        throw cannotSend('a function');
      case 'symbol':
        throw cannotSend('a Symbol');
      case 'bigint':
        throw cannotSend('a BigInt');
      case 'object':
        break;
      default:
        return value;
    }
    if (value === null) return null;
    if (depth > maxDepth) throw new Unsendable('the arguments nest deeper than ' + maxDepth + ' levels');
    if (open.has(value)) throw new Unsendable('the arguments hold a cycle');
    if (DomNode && value instanceof DomNode) throw cannotSend('a DOM node');
    const array = isArray(value);
    const prototype = array ? null : getPrototypeOf(value);
    if (prototype !== null && getPrototypeOf(prototype) !== null) throw cannotSend('an object of type ' + typeName(value));
    open.add(value);
    const copy = array ? [] : {};
    const names = array ? Array.from({ length: value.length }, (_, i) => i) : keys(value);
    for (const name of names)
      defineProperty(copy, name, { value: sendable(value[name], depth + 1, open), enumerable: true, writable: true, configurable: true });
    open.delete(value);
    return copy;
  }

  const ipc = Object.freeze({
    invoke(command, args) {
      let message;
      try {
        const cmd = String(command);
        try {
          message = { cmd, args: args === undefined ? {} : sendable(args, 1, new Set()), key };
        } catch (error) {
          if (error instanceof Unsendable) return Promise.reject('cannot send command `' + cmd + '`: ' + error.reason);
          throw error;
        }
      } catch (error) {
        return Promise.reject(error);
      }
      return post(message).then((reply) => {
        const answer = parse(reply);
        if (answer.ok === true) return answer.value;
        throw answer.value;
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

// Returns the template with each marker replaced by its value; the label and key are placed as
// quoted literals, so the page's script can compare and send them as they are.
std::string ipc_script(std::string_view window_label, std::string_view channel_key) {
  std::string script(SCRIPT);
  // Replaces only the first occurrence of the marker; the template holds each marker once.
  auto fill = [&](std::string_view marker, const std::string& value) {
    script.replace(script.find(marker), marker.size(), value);
  };
  // Dumping the label as a JSON string gives a double-quoted literal with quotes and backslashes
  // escaped, so a label holding `"` cannot end the script's string early.
  fill("__LABEL__", nlohmann::json(std::string(window_label)).dump());
  fill("__KEY__", nlohmann::json(std::string(channel_key)).dump());
  // One less than the host's limit because the message object is itself one level: the script
  // checks the "args" value at depth 1 and the host counts the message as depth 1, so arguments
  // nested PAGE_MESSAGE_MAX_DEPTH - 1 deep pass both checks.
  fill("__MAX_DEPTH__", std::to_string(PAGE_MESSAGE_MAX_DEPTH - 1));
  return script;
}

// An ordered_json keeps "ok" before "value", which is the member order the script's parse sees.
// The dump is compact and not ASCII-escaped. The replace handler turns invalid UTF-8 in the value
// into U+FFFD instead of throwing, so an answer is always produced.
std::string reply_text(bool ok, const nlohmann::ordered_json& value) {
  const nlohmann::ordered_json envelope{{"ok", ok}, {"value", value}};
  return envelope.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Makes a channel key from 16 random bytes as 32 lowercase hex digits, high nibble first, so the
// byte 0xA7 becomes "a7".
Result<std::string> new_channel_key() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  // getrandom may fill less than asked, so the loop keeps adding from where the last call stopped
  // until all 16 bytes are set.
  while (filled < bytes.size()) {
    ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // A call cut short by a signal is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    // Any other failure, or a call that gives no bytes, ends with an error rather than returning a
    // key with unfilled bytes.
    if (got <= 0) return fail("no random bytes for the page's channel: " + std::string(std::strerror(errno)));
    filled += static_cast<std::size_t>(got);
  }
  constexpr std::string_view HEX = "0123456789abcdef";
  std::string key;
  for (unsigned char byte : bytes) {
    key += HEX[byte >> 4];
    key += HEX[byte & 0xF];
  }
  return key;
}

}  // namespace lumivane::shell

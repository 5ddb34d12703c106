// The interface object that the desktop host adds to every page of its web
// view, before the page's own script runs, as `window.__lumivaneIpc`. The
// three shell modules next to this file are the only code that touches it.
//
// Contract:
// - invoke(command, args) sends one command call and settles exactly as the
//   host answers: it resolves with the result (a decoded JSON value) or
//   rejects with the error value (a text for the program's own commands).
//   Arguments that JSON cannot carry (a function, a Symbol, a BigInt, a DOM
//   node or any other object that is not plain data, a cycle, more than 255
//   levels) are refused at once with a text that says why.
//   Program commands go by their own names ("dock_window"); the shell's own
//   commands are named "shell|<facility>|<command>" and pass the host's
//   permission check first.
// - registerCallback(fn) keeps fn under a new numeric id and returns the id;
//   unregisterCallback(id) forgets it. The host delivers each event of a
//   subscription by calling runCallback(id, payload) on this object.
// - windowLabel is the label of the window that shows the page ("main").
//
// Shell commands the page uses (arguments in braces):
//   shell|event|listen {event, handler: callback id}  -> listener id
//   shell|event|unlisten {event, listenerId}          -> null
//   shell|window|close {label}                        -> null
//   shell|window|start_dragging {label}               -> null (drag regions)
//   shell|window|toggle_maximize {label}              -> null (drag regions)
//
// Drag regions: the host's script also handles primary-button presses on
// elements that carry DRAG_REGION_ATTRIBUTE with the value "true" (the press
// must target the element itself): one press drags the window, a double
// press toggles maximize.

export const IPC_OBJECT_NAME = '__lumivaneIpc';
export const DRAG_REGION_ATTRIBUTE = 'data-shell-drag-region';

export interface ShellIpc {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  registerCallback(fn: (payload: unknown) => void): number;
  unregisterCallback(id: number): void;
  runCallback(id: number, payload: unknown): void;
  readonly windowLabel: string;
}

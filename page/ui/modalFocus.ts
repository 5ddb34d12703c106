// The keyboard focus around the shell's dialogs (the agenda editor, the
// settings panel, the item editor: the shell's children marked aria-modal).
//
// The top-most dialog holds the keyboard. Everything else in the shell is
// inert, so Tab and Shift+Tab go round inside it and a press on what shows
// behind it reaches nothing; the status region is left out, so that it goes
// on speaking, and the window's key handler still sees every key. The focus
// goes into the top-most dialog when one shows, and back to where it was
// when the dialogs close.
//
// One place decides, from what the shell shows once a change is drawn. When
// each dialog took the focus as it was created, two opened by one key (Enter
// on a header button: the button opens the agenda editor, the key the item
// editor) each took it in turn, and the one drawn underneath won.
//
// The move waits until the event that opened the dialog is over: a key that
// opens one goes on to its keypress, which would land in the new field
// (Enter there submits the form). At the next key press it happens first,
// so nothing typed right after the opening goes astray.
import type { RefObject } from 'preact';
import { useLayoutEffect } from 'preact/hooks';

/** The element that has the focus, or null when none has (the body). */
function focusedElement(): Element | null {
  const active = document.activeElement;
  return active && active !== document.body && active.isConnected ? active : null;
}

/** Focuses the element if it can take the focus now; whether it did. */
function takesFocus(element: Element | null | undefined): boolean {
  if (!(element instanceof HTMLElement) || !element.isConnected || element.closest('[inert]')) return false;
  element.focus();
  return document.activeElement === element;
}

/**
 * Gives the focus back to the first of the elements that had it and can take
 * it now; whether one did. An option of a list gets it back through the
 * list's one tab stop, which follows the selection: focusing another of the
 * timeline's segments would select that one.
 */
function goBack(elements: readonly (Element | null | undefined)[]): boolean {
  return elements.some((element) => takesFocus(element?.closest('[role="listbox"]')?.querySelector('[tabindex="0"]') ?? element));
}

/**
 * The focus going into a dialog: its first text field, where typing is
 * expected (a line field with its text selected, so that typing replaces
 * it), else the dialog itself.
 */
function enter(dialog: HTMLElement): void {
  const field = dialog.querySelector<HTMLInputElement | HTMLTextAreaElement>('input[type="text"], textarea');
  if (!field) {
    dialog.focus();
    return;
  }
  field.focus();
  if (field instanceof HTMLInputElement) field.select();
}

const isDialog = (element: Element): element is HTMLElement =>
  element instanceof HTMLElement && element.getAttribute('aria-modal') === 'true';

export class ModalFocus {
  private dialogs: HTMLElement[] = [];
  /** What had the focus when each dialog showed. */
  private readonly returnTo = new WeakMap<Element, Element | null>();
  /** What had the focus before the first of the open dialogs showed. */
  private base: Element | null = null;
  /** Where the focus may go back to in the dialog left on top, from those closed since the last move, lowest first. */
  private candidates: (Element | null | undefined)[] = [];
  private timer: ReturnType<typeof setTimeout> | undefined;

  /**
   * @param shell the element whose children are the panel, the dialogs and the rest
   * @param live the child that stays out of the inert part
   */
  constructor(
    private readonly shell: Element,
    private readonly live: Element,
  ) {}

  /** After the shell's children changed: what is inert, and a focus move when a dialog came or went. */
  update(): void {
    const children = [...this.shell.children];
    const dialogs = children.filter(isDialog);
    const top = dialogs.at(-1);
    for (const child of children) {
      const inert = top !== undefined && child !== top && child !== this.live;
      if (child.hasAttribute('inert') !== inert) child.toggleAttribute('inert', inert);
    }
    const added = dialogs.filter((dialog) => !this.dialogs.includes(dialog));
    const removed = this.dialogs.filter((dialog) => !dialogs.includes(dialog));
    if (added.length === 0 && removed.length === 0) return;
    const focused = focusedElement();
    if (this.dialogs.length === 0) this.base = focused;
    for (const dialog of added) this.returnTo.set(dialog, focused);
    for (const dialog of removed) this.candidates.push(this.returnTo.get(dialog));
    this.dialogs = dialogs;
    this.timer ??= setTimeout(() => this.settle(), 0);
  }

  /** Makes the focus move that a change asked for, if it has not been made yet. */
  settle(): void {
    if (this.timer === undefined) return;
    clearTimeout(this.timer);
    this.timer = undefined;
    const candidates = this.candidates;
    this.candidates = [];
    const top = this.dialogs.at(-1);
    if (top === undefined) {
      const base = this.base;
      this.base = null;
      // Nothing had it then: nothing has it again, and the HUD looks as it did.
      if (base === null || focusedElement() !== null) return;
      if (!goBack([base])) this.fallBack();
      return;
    }
    if (!top.contains(focusedElement()) && !goBack(candidates)) enter(top);
  }

  /** What had it is gone: the timeline's tab stop (its selected segment), else the first button that takes the focus. */
  private fallBack(): void {
    if (takesFocus(this.shell.querySelector('[role="listbox"] [tabindex="0"]'))) return;
    for (const button of this.shell.querySelectorAll('button')) if (takesFocus(button)) return;
  }

  stop(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
  }
}

/**
 * Keeps the focus with the shell's top-most dialog from now on; the shell is
 * `live`'s parent, and `live` stays out of the inert part. Returns the stop.
 */
export function watchModalFocus(live: Element): () => void {
  const shell = live.parentElement;
  if (!shell) return () => {};
  const focus = new ModalFocus(shell, live);
  // Only the shell's own children: the frames of the running clock change
  // nothing there.
  const observer = new MutationObserver(() => focus.update());
  observer.observe(shell, { childList: true });
  const settleFirst = () => focus.settle();
  window.addEventListener('keydown', settleFirst, true);
  focus.update();
  return () => {
    observer.disconnect();
    window.removeEventListener('keydown', settleFirst, true);
    focus.stop();
  };
}

/** Keeps the focus with the shell's top-most dialog while mounted; `live` is the shell's child that stays live. */
export function useModalFocus(live: RefObject<Element>): void {
  // At the first commit, before any key can open a dialog.
  useLayoutEffect(() => (live.current ? watchModalFocus(live.current) : undefined), [live]);
}

// DOM helpers for the components' unit tests (jsdom).
import { render, type ComponentChild } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach } from 'vitest';

export interface Mounted {
  root: HTMLElement;
  rerender(node: ComponentChild): void;
  unmount(): void;
}

const live = new Set<Mounted>();

export function mount(node: ComponentChild): Mounted {
  const root = document.createElement('div');
  document.body.append(root);
  act(() => render(node, root));
  const mounted: Mounted = {
    root,
    rerender: (next) => act(() => render(next, root)),
    unmount: () => {
      live.delete(mounted);
      act(() => render(null, root));
      root.remove();
    },
  };
  live.add(mounted);
  return mounted;
}

/** Unmounts, after each test, whatever that test mounted and left in place. */
export function unmountAfterEach(): void {
  afterEach(() => {
    for (const mounted of [...live]) mounted.unmount();
  });
}

/**
 * Hands each test a fresh element in the document to render into; after the
 * test its tree is unmounted and the element removed.
 */
export function useRenderTarget(receive: (element: HTMLDivElement) => void): void {
  let element: HTMLDivElement | undefined;
  beforeEach(() => {
    element = document.createElement('div');
    document.body.append(element);
    receive(element);
  });
  afterEach(() => {
    if (!element) return;
    render(null, element);
    element.remove();
    element = undefined;
  });
}

/** Replaces a field's whole text as one keystroke would, then fires input. */
export function typeInto(field: HTMLInputElement | HTMLTextAreaElement, text: string): void {
  act(() => {
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

export function choose(select: HTMLSelectElement, value: string): void {
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

export function click(element: Element): void {
  act(() => (element as HTMLElement).click());
}

/** Submits a form the way Enter in a field does; returns whether the default was prevented. */
export function submit(form: HTMLFormElement): boolean {
  const event = new Event('submit', { bubbles: true, cancelable: true });
  act(() => {
    form.dispatchEvent(event);
  });
  return event.defaultPrevented;
}

export function find<T extends Element = HTMLElement>(root: ParentNode, selector: string): T {
  const element = root.querySelector<T>(selector);
  if (!element) throw new Error(`no element matches ${selector}`);
  return element;
}

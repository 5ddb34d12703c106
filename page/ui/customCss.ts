// The user stylesheet: one style element after the page's own stylesheet,
// filled from the host's answer at start and from every change event.
import { useEffect } from 'preact/hooks';
import { invokeCommand, listenHostEvent, type Unsubscribe } from './bridge.ts';

const customCssElementId = 'lumivane-custom-css';
export const customCssChangedEvent = 'custom-css-changed';

export interface CustomCssResult {
  path: string;
  content: string;
}

/** The stylesheet's path and text; null without the host. */
export function requestCustomCss(): Promise<CustomCssResult | null> {
  return invokeCommand<CustomCssResult>('load_custom_css');
}

export function listenCustomCss(handler: (text: string) => void): Promise<Unsubscribe> {
  return listenHostEvent<string>(customCssChangedEvent, handler);
}

const byteOrderMark = '\uFEFF';

/**
 * Replaces the custom element's text, creating the element once. One leading
 * byte-order mark (an editor's UTF-8 signature) is dropped: in a style
 * element's text it would become part of the first selector and void the
 * first rule.
 */
export function applyCustomCss(text: string): void {
  let element = document.getElementById(customCssElementId);
  if (!element) {
    element = document.createElement('style');
    element.id = customCssElementId;
    document.head.appendChild(element);
  }
  // As text, never as markup.
  element.textContent = text.startsWith(byteOrderMark) ? text.slice(byteOrderMark.length) : text;
}

// A failed load or subscription shows nothing: the path stays unknown, no
// text is applied, and the page goes on without it.
const ignoreFailure = (): void => {};

/**
 * Loads the stylesheet and subscribes to its changes, neither awaited.
 * Returns the clean-up.
 */
function startCustomCss(setCustomCssPath: (path: string) => void): () => void {
  let unsubscribe: Unsubscribe = async () => {};
  requestCustomCss()
    .then((result) => {
      if (!result) return;
      setCustomCssPath(result.path);
      applyCustomCss(result.content);
    })
    .catch(ignoreFailure);
  listenCustomCss(applyCustomCss)
    .then((next) => {
      unsubscribe = next;
    })
    .catch(ignoreFailure);
  return () => {
    void unsubscribe();
  };
}

/** The shell's user stylesheet effect: once, after the first render. */
export function useCustomCss(setCustomCssPath: (path: string) => void): void {
  useEffect(() => startCustomCss(setCustomCssPath), [setCustomCssPath]);
}

import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { h } from 'preact';
import { applyCustomCss, useCustomCss } from './customCss.ts';
import { installFakeHost, removeFakeHost } from '../tests/unit-support/fakeHost.ts';
import { mount } from '../tests/unit-support/overlayTestDom.ts';

const flush = () => new Promise((done) => setTimeout(done, 0));

// Loaded ahead, so that a call's lazy load settles within one flush.
beforeAll(async () => {
  await Promise.all([import('./shell/commands.ts'), import('./shell/events.ts'), import('./shell/window.ts')]);
});
const customElements = () => document.querySelectorAll('#lumivane-custom-css');

// The effect as the shell runs it: started by a render, stopped by the unmount.
function Probe({ setPath }: { setPath: (path: string) => void }) {
  useCustomCss(setPath);
  return null;
}
function startCustomCss(setPath: (path: string) => void): () => void {
  const mounted = mount(h(Probe, { setPath }));
  return () => mounted.unmount();
}

beforeEach(() => {
  document.head.innerHTML = '<link rel="stylesheet" href="/assets/style-00000000.css">';
});
afterEach(() => {
  removeFakeHost();
  document.head.innerHTML = '';
});

describe('applyCustomCss', () => {
  it('creates one style element, last in the head after the page stylesheet', () => {
    applyCustomCss(':root { --accent-rgb: 255 0 0; }');
    applyCustomCss(':root { --hud-rgb: 0 0 0; }');
    expect(customElements()).toHaveLength(1);
    const element = customElements()[0]!;
    expect(element.tagName).toBe('STYLE');
    expect(document.head.lastElementChild).toBe(element);
    expect(element.previousElementSibling?.getAttribute('rel')).toBe('stylesheet');
    expect(element.textContent).toBe(':root { --hud-rgb: 0 0 0; }');
  });

  it('sets the text as text, never as markup', () => {
    const text = 'a{}</style><script>window.injected = 1</script><b>bold</b>';
    applyCustomCss(text);
    const element = customElements()[0]!;
    expect(element.textContent).toBe(text);
    expect(element.children).toHaveLength(0);
    expect(document.querySelector('b')).toBeNull();
  });

  it.each([
    ['one leading byte-order mark is dropped', '\uFEFFa{}', 'a{}'],
    ['only one of two', '\uFEFF\uFEFFa{}', '\uFEFFa{}'],
    ['a mark elsewhere stays', 'a{}\uFEFF', 'a{}\uFEFF'],
    ['a lone mark leaves the text empty', '\uFEFF', ''],
  ])('%s', (_name, text, applied) => {
    applyCustomCss(text);
    expect(customElements()[0]!.textContent).toBe(applied);
  });

  it('keeps the element when the text becomes empty', () => {
    applyCustomCss('body { color: red }');
    applyCustomCss('');
    expect(customElements()).toHaveLength(1);
    expect(customElements()[0]!.textContent).toBe('');
  });
});

describe('the start-up effect', () => {
  it('applies the loaded text, sets the path and follows every change event', async () => {
    const host = installFakeHost();
    const answer = host.answer;
    host.answer = async (command, args) =>
      command === 'load_custom_css' ? { path: 'C:\\cfg\\custom.css', content: '/* template */' } : answer(command, args);
    const setPath = vi.fn();
    const stop = startCustomCss(setPath);
    await flush();
    expect(host.calls.map((c) => [c.command, c.args])).toEqual([
      ['load_custom_css', {}],
      ['shell|event|listen', { event: 'custom-css-changed', handler: expect.any(Number) }],
    ]);
    expect(setPath).toHaveBeenCalledExactlyOnceWith('C:\\cfg\\custom.css');
    expect(customElements()[0]?.textContent).toBe('/* template */');

    host.deliver(':root { --accent-rgb: 1 2 3; }');
    expect(customElements()[0]?.textContent).toBe(':root { --accent-rgb: 1 2 3; }');

    stop();
    await flush();
    expect(host.named('shell|event|unlisten')).toHaveLength(1);
  });

  // A failed load leaves the path unknown but later changes still arrive; a
  // failed subscription still applies the loaded text but receives no change.
  it.each([
    ['load_custom_css', [], 'b{}'],
    ['shell|event|listen', [['/cfg/custom.css']], 'a{}'],
  ])('a rejected %s is caught and the other call still does its part', async (failing, paths, text) => {
    const unhandled: unknown[] = [];
    const record = (reason: unknown) => unhandled.push(reason);
    process.on('unhandledRejection', record);
    const host = installFakeHost();
    const answer = host.answer;
    host.answer = async (command, args) => {
      if (command === failing) throw 'unknown path';
      return command === 'load_custom_css' ? { path: '/cfg/custom.css', content: 'a{}' } : answer(command, args);
    };
    const setPath = vi.fn();
    startCustomCss(setPath);
    await flush();
    await flush();
    process.off('unhandledRejection', record);
    expect(unhandled).toEqual([]);
    host.deliver('b{}');
    expect(setPath.mock.calls).toEqual(paths);
    expect(customElements()[0]?.textContent).toBe(text);
  });

  it('does nothing without the host', async () => {
    const setPath = vi.fn();
    startCustomCss(setPath)();
    await flush();
    expect(setPath).not.toHaveBeenCalled();
    expect(customElements()).toHaveLength(0);
  });
});

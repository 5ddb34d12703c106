import { afterEach, describe, expect, it } from 'vitest';
import { stylesheetsLoaded } from './stylesheetsLoaded.ts';

const flush = () => new Promise((done) => setTimeout(done, 0));

function addLink(loaded: boolean): HTMLLinkElement {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = '/assets/style.css';
  if (loaded) Object.defineProperty(link, 'sheet', { value: {} });
  document.head.append(link);
  return link;
}

/** Whether the promise has settled by the next task. */
async function settledSoon(promise: Promise<void>): Promise<boolean> {
  let settled = false;
  void promise.then(() => (settled = true));
  await flush();
  return settled;
}

describe('stylesheetsLoaded', () => {
  afterEach(() => {
    document.head.innerHTML = '';
    Object.defineProperty(document, 'readyState', { value: 'complete', configurable: true });
  });

  it('settles at once when every stylesheet has loaded, or there is none', async () => {
    Object.defineProperty(document, 'readyState', { value: 'interactive', configurable: true });
    expect(await settledSoon(stylesheetsLoaded(document))).toBe(true);
    addLink(true);
    expect(await settledSoon(stylesheetsLoaded(document))).toBe(true);
  });

  it.each(['load', 'error'])('waits for a pending stylesheet until its %s event', async (event) => {
    Object.defineProperty(document, 'readyState', { value: 'interactive', configurable: true });
    addLink(true);
    const pending = addLink(false);
    const wait = stylesheetsLoaded(document);
    expect(await settledSoon(wait)).toBe(false);
    pending.dispatchEvent(new Event(event));
    expect(await settledSoon(wait)).toBe(true);
  });

  it("settles with the window's load event, which waits for every stylesheet", async () => {
    Object.defineProperty(document, 'readyState', { value: 'interactive', configurable: true });
    addLink(false);
    const wait = stylesheetsLoaded(document);
    expect(await settledSoon(wait)).toBe(false);
    window.dispatchEvent(new Event('load'));
    expect(await settledSoon(wait)).toBe(true);
  });

  it('settles at once once the document has loaded: a failed link never fires again', async () => {
    addLink(false);
    expect(await settledSoon(stylesheetsLoaded(document))).toBe(true);
  });
});

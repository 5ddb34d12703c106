/**
 * Settles once every stylesheet link of the document has loaded or failed.
 * WebKit may run the page's module before a stylesheet that follows it in
 * the head has arrived; elements styled without it would start their
 * transitions from unstyled values (hidden controls fading out on screen)
 * once it applies. The window's load event waits for every stylesheet, so
 * it settles the wait too: a link that failed before this was called never
 * fires again.
 */
export function stylesheetsLoaded(doc: Document): Promise<void> {
  const pending = Array.from(doc.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')).filter(
    (link) => link.sheet === null,
  );
  if (pending.length === 0 || doc.readyState === 'complete') return Promise.resolve();
  const settled = (target: EventTarget, events: string[]) =>
    new Promise<void>((done) => {
      for (const type of events) target.addEventListener(type, () => done(), { once: true });
    });
  const links = Promise.all(pending.map((link) => settled(link, ['load', 'error']))).then(() => undefined);
  const windowLoad = doc.defaultView ? settled(doc.defaultView, ['load']) : links;
  return Promise.race([links, windowLoad]);
}

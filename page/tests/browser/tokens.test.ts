// The built stylesheet's root rules, read through the browser's own CSS
// object model: they declare the token layer's custom properties and no
// other, whatever the minifier would add for older targets.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import { openHud, ROOT, useSharedBrowser, type PageServer } from './harness.ts';

let server: PageServer;
let page: Page;
useSharedBrowser((shared) => ({ server, page } = shared));

/** The custom properties that the token layer's source declares, in order. */
const sourceTokens = [...readFileSync(join(ROOT, 'page/styles/tokens.css'), 'utf8').matchAll(/^\s*(--[a-z0-9-]+)\s*:/gm)].map(
  ([, name]) => name,
);

describe('the built stylesheet', () => {
  test('its root rules carry the 96 tokens and no other custom property', async () => {
    await openHud(page, server);
    const declared = await page.evaluate(() => {
      const names: string[] = [];
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) {
          if (!(rule instanceof CSSStyleRule) || rule.selectorText !== ':root') continue;
          for (const name of rule.style) if (name.startsWith('--')) names.push(name);
        }
      }
      return names;
    });
    expect(sourceTokens).toHaveLength(96);
    expect(declared).toEqual(sourceTokens);
  });
});

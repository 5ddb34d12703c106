import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { SCREENSHOT_DIR, openHud, useSharedBrowser, type BrowserSession, type PageServer } from './harness.ts';

// The compact strip's clocks and dock buttons in the corners of each strip,
// and how the buttons show on hover and on keyboard focus.

type Edge = 'top' | 'bottom' | 'left' | 'right';
const STRIPS: Record<Edge, { width: number; height: number }> = {
  top: { width: 1180, height: 76 },
  bottom: { width: 1180, height: 76 },
  left: { width: 170, height: 800 },
  right: { width: 170, height: 800 },
};

let server: PageServer;
let session: BrowserSession;

useSharedBrowser((shared) => ({ server, session } = shared), { screenshots: true });

async function openStrip(page: Page, edge: Edge, extra: Record<string, unknown> = {}): Promise<void> {
  await page.setViewportSize(STRIPS[edge]);
  await openHud(page, server);
  await page.evaluate((text) => {
    window.localStorage.clear();
    window.localStorage.setItem('lumivane.settings', text);
  }, JSON.stringify({ edge, compactMode: true, ...extra }));
  await page.reload();
  await page.locator('.compact-window-controls').waitFor({ state: 'attached' });
}

/** Layout box without transforms (the hidden controls are scaled). */
function layoutBox(page: Page, selector: string) {
  return page.evaluate((sel) => {
    const el = document.querySelector(sel) as HTMLElement;
    const parent = el.offsetParent as HTMLElement;
    const p = parent.getBoundingClientRect();
    const left = p.left + parent.clientLeft + el.offsetLeft;
    const top = p.top + parent.clientTop + el.offsetTop;
    const width = el.offsetWidth;
    const height = el.offsetHeight;
    return { left, top, right: left + width, bottom: top + height, width, height };
  }, selector);
}

function boxes(page: Page, selector: string) {
  return page.evaluate(
    (sel) =>
      [...document.querySelectorAll(sel)].map((el) => {
        const r = el.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
      }),
    selector,
  );
}

const controlsLook = (page: Page) =>
  page.evaluate(() => {
    const cs = getComputedStyle(document.querySelector('.compact-window-controls')!);
    return { opacity: cs.opacity, transform: cs.transform, pointerEvents: cs.pointerEvents };
  });

const near = (actual: number, expected: number, tolerance = 0.6) =>
  expect(Math.abs(actual - expected), `${actual} ≈ ${expected}`).toBeLessThanOrEqual(tolerance);

describe('compact clocks and dock buttons per edge', () => {
  // Distances of the clocks and the controls from the strip's sides.
  const cases: [Edge, 'row' | 'column', Partial<Record<'top' | 'bottom' | 'left' | 'right', number>>, Partial<Record<'top' | 'bottom' | 'left' | 'right', number>>, string][] = [
    ['top', 'row', { bottom: 6, right: 13 }, { bottom: 4, left: 4 }, 'row'],
    ['bottom', 'row', { top: 6, right: 13 }, { top: 4, left: 4 }, 'row'],
    ['left', 'column', { bottom: 13, right: 8 }, { top: 4, right: 4 }, 'column'],
    ['right', 'column', { bottom: 13, left: 8 }, { top: 4, left: 4 }, 'column'],
  ];

  it.each(cases)('%s strip: clocks in a %s, controls in their corner', async (edge, clockFlow, clockAt, controlsAt, controlsFlow) => {
    const { page } = session;
    await openStrip(page, edge, { compactShowElapsed: true, compactShowRemaining: true });
    const { width, height } = STRIPS[edge];
    const distance = (b: { left: number; top: number; right: number; bottom: number }, side: string) =>
      side === 'top' ? b.top : side === 'left' ? b.left : side === 'bottom' ? height - b.bottom : width - b.right;

    const clocks = await layoutBox(page, '.compact-clocks');
    for (const [side, px] of Object.entries(clockAt)) near(distance(clocks, side), px);
    const parts = await boxes(page, '.compact-clocks > output');
    expect(parts).toHaveLength(3);
    if (clockFlow === 'row') {
      expect(parts[1]!.left).toBeGreaterThan(parts[0]!.right);
      near(parts[1]!.left - parts[0]!.right, 8);
    } else {
      near(parts[1]!.top - parts[0]!.bottom, 5);
      // Aligned to the end nearer the strip's inner side.
      for (const part of parts) {
        if (edge === 'left') near(part.right, clocks.right);
        else near(part.left, clocks.left);
      }
    }

    const controls = await layoutBox(page, '.compact-window-controls');
    for (const [side, px] of Object.entries(controlsAt)) near(distance(controls, side), px);
    const buttons = await boxes(page, '.compact-window-controls button');
    expect(buttons).toHaveLength(5);
    for (const b of buttons) {
      near(b.width, 26 * 0.88, 0.3); // hidden at scale .88
      near(b.height, 26 * 0.88, 0.3);
    }
    if (controlsFlow === 'row') near(buttons[1]!.top, buttons[0]!.top);
    else near(buttons[1]!.left, buttons[0]!.left);
  });

  it.each(['top', 'bottom', 'left', 'right'] as const)(
    '%s strip: the clock text and the button of the docked edge',
    async (edge) => {
      const { page } = session;
      await openStrip(page, edge);
      const clock = await page.evaluate(() => {
        const cs = getComputedStyle(document.querySelector('.compact-clock')!);
        return { size: cs.fontSize, weight: cs.fontWeight, numeric: cs.fontVariantNumeric };
      });
      expect(clock).toEqual({ size: '15px', weight: '720', numeric: 'tabular-nums' });
      const looks = await page.evaluate(() =>
        [...document.querySelectorAll<HTMLButtonElement>('.compact-edge-button')].map((b) => ({
          edge: b.dataset.dockEdge,
          disabled: b.disabled,
          opacity: getComputedStyle(b).opacity,
          arrow: getComputedStyle(b.querySelector('svg')!).transform,
        })),
      );
      const turns: Record<string, string> = {
        top: 'none',
        right: 'matrix(0, 1, -1, 0, 0, 0)',
        bottom: 'matrix(-1, 0, 0, -1, 0, 0)',
        left: 'matrix(0, -1, 1, 0, 0, 0)',
      };
      for (const look of looks) {
        expect(look.arrow.replace(/-?\d\.\d+e-\d+|-0(?=[,)])/g, '0'), look.edge).toBe(turns[look.edge!]);
        expect(look.opacity).toBe(look.edge === edge ? '0.72' : '1');
        expect(look.disabled).toBe(look.edge === edge);
      }
    },
  );
});

describe('the focused chip', () => {
  it('turns the selected chip into the accent-outlined focus chip without the underline', async () => {
    const { page } = session;
    await openStrip(page, 'top');
    const chipLook = () =>
      page.evaluate(() => {
        const chip = document.querySelector('.timeline-segment[aria-selected="true"] .segment-copy')!;
        const label = chip.querySelector('.segment-label')!;
        const cs = getComputedStyle(chip);
        return {
          outline: `${cs.outlineStyle} ${cs.outlineWidth} ${cs.outlineOffset}`,
          colour: getComputedStyle(label).color,
          underline: getComputedStyle(label, '::after').display,
        };
      });
    expect((await chipLook()).outline).toMatch(/^none /);
    await page.locator('.timeline-segment[aria-selected="true"]').focus();
    expect(await chipLook()).toEqual({ outline: 'solid 2px 1px', colour: 'rgb(246, 247, 239)', underline: 'none' });
  });
});

describe('showing the compact dock buttons', () => {
  it('shows them while the pointer is over the shell and hides them when it leaves', async () => {
    const { page } = session;
    await openStrip(page, 'top');
    await page.mouse.move(1300, 200);
    expect(await controlsLook(page)).toEqual({ opacity: '0', transform: 'matrix(0.88, 0, 0, 0.88, 0, 0)', pointerEvents: 'none' });
    await page.mouse.move(600, 40);
    await expect.poll(() => controlsLook(page)).toEqual({ opacity: '1', transform: 'matrix(1, 0, 0, 1, 0, 0)', pointerEvents: 'auto' });
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'layout-compact-top-hover.png'), omitBackground: true });
    await page.mouse.move(1300, 200);
    await expect.poll(() => controlsLook(page)).toEqual({ opacity: '0', transform: 'matrix(0.88, 0, 0, 0.88, 0, 0)', pointerEvents: 'none' });
  });

  it('shows them while keyboard focus is inside the group', async () => {
    const { page } = session;
    await openStrip(page, 'left', { compactShowElapsed: true });
    await page.mouse.move(1300, 1300);
    for (let i = 0; i < 12; i += 1) {
      await page.keyboard.press('Tab');
      const inside = await page.evaluate(() => !!document.activeElement?.closest('.compact-window-controls'));
      if (inside) break;
    }
    expect(await page.evaluate(() => document.activeElement?.closest('.compact-window-controls') !== null)).toBe(true);
    await expect.poll(() => controlsLook(page)).toEqual({ opacity: '1', transform: 'matrix(1, 0, 0, 1, 0, 0)', pointerEvents: 'auto' });
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'layout-compact-left-focus.png'), omitBackground: true });
  });

  it('appears without fading under reduced motion', async () => {
    const { page } = session;
    await page.emulateMedia({ reducedMotion: 'reduce' });
    try {
      await openStrip(page, 'bottom');
      const duration = await page.evaluate(
        () => getComputedStyle(document.querySelector('.compact-window-controls')!).transitionDuration,
      );
      expect(duration).toBe('1e-05s');
    } finally {
      await page.emulateMedia({ reducedMotion: null });
    }
    await openStrip(page, 'bottom');
    const duration = await page.evaluate(
      () => getComputedStyle(document.querySelector('.compact-window-controls')!).transitionDuration,
    );
    expect(duration).toBe('0.14s, 0.14s');
  });
});

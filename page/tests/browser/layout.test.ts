import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { SCREENSHOT_DIR, openHud, useSharedBrowser, type BrowserSession, type PageServer } from './harness.ts';
import { READ_PANEL_AND_GRID, clockOverName, differingBoxes, type PanelAndGrid } from './panelGrid.ts';

// Geometry of the per-edge layouts read back from the rendered page. The
// default agenda (5m, 20m, 10m, 5m) gives shares of 12.5, 50, 25 and 12.5 %.
const SHARES = [0.125, 0.5, 0.25, 0.125];

type Edge = 'top' | 'bottom' | 'left' | 'right';
type Box = { left: number; top: number; right: number; bottom: number; width: number; height: number };

// Window sizes the host docks to: normal bars 240 high or 400 wide, compact
// bars 76 high or (14 characters * 7 + 72) 170 wide.
const VIEWPORTS: Record<'normal' | 'compact', Record<Edge, { width: number; height: number }>> = {
  normal: {
    top: { width: 1180, height: 240 },
    bottom: { width: 1180, height: 240 },
    left: { width: 400, height: 800 },
    right: { width: 400, height: 800 },
  },
  compact: {
    top: { width: 1180, height: 76 },
    bottom: { width: 1180, height: 76 },
    left: { width: 170, height: 800 },
    right: { width: 170, height: 800 },
  },
};

let server: PageServer;
let session: BrowserSession;

useSharedBrowser((shared) => ({ server, session } = shared), { screenshots: true });

/** Loads the HUD with the given settings stored beforehand. */
async function openLayout(
  page: Page,
  settings: Record<string, unknown>,
  viewport: { width: number; height: number },
  agenda?: string,
): Promise<void> {
  await page.setViewportSize(viewport);
  await openHud(page, server);
  await page.evaluate(
    ([text, items]) => {
      window.localStorage.clear();
      window.localStorage.setItem('lumivane.settings', text!);
      if (items !== undefined) window.localStorage.setItem('lumivane.agenda', items);
    },
    [JSON.stringify(settings), agenda] as const,
  );
  await page.reload();
  await page.locator('main.app-shell').waitFor();
  await page.mouse.move(viewport.width + 50, viewport.height + 50);
}

function box(page: Page, selector: string, index = 0): Promise<Box> {
  return page.evaluate(
    ([sel, i]) => {
      const el = document.querySelectorAll(sel)[i as number];
      if (!el) throw new Error(`no element ${sel}[${i}]`);
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    },
    [selector, index] as const,
  );
}

function boxes(page: Page, selector: string): Promise<Box[]> {
  return page.evaluate((sel) => {
    return [...document.querySelectorAll(sel)].map((el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    });
  }, selector);
}

function style(page: Page, selector: string, properties: string[], pseudo?: string): Promise<Record<string, string>> {
  return page.evaluate(
    ([sel, props, pse]) => {
      const el = document.querySelector(sel as string);
      if (!el) throw new Error(`no element ${sel}`);
      const cs = getComputedStyle(el, (pse as string | undefined) ?? null);
      return Object.fromEntries((props as string[]).map((p) => [p, cs.getPropertyValue(p)]));
    },
    [selector, properties, pseudo] as const,
  );
}

/** The panel's content box: inside its border and padding. */
async function panelContent(page: Page): Promise<Box> {
  return page.evaluate(() => {
    const hud = document.querySelector('.hud') as HTMLElement;
    const r = hud.getBoundingClientRect();
    const cs = getComputedStyle(hud);
    const px = (p: string) => parseFloat(cs.getPropertyValue(p));
    const left = r.left + px('border-left-width') + px('padding-left');
    const right = r.right - px('border-right-width') - px('padding-right');
    const top = r.top + px('border-top-width') + px('padding-top');
    const bottom = r.bottom - px('border-bottom-width') - px('padding-bottom');
    return { left, right, top, bottom, width: right - left, height: bottom - top };
  });
}

const near = (actual: number, expected: number, tolerance = 0.6) =>
  expect(Math.abs(actual - expected), `${actual} ≈ ${expected}`).toBeLessThanOrEqual(tolerance);

async function startClock(page: Page): Promise<void> {
  await page.keyboard.press('Space');
  await expect.poll(() => page.getAttribute('.playhead', 'data-playback-state')).toBe('playing');
}

/** Pauses once some time has passed (paused at 0 counts as stopped). */
async function pauseClock(page: Page): Promise<void> {
  await page.waitForTimeout(1100);
  await page.keyboard.press('Space');
  await expect.poll(() => page.getAttribute('.playhead', 'data-playback-state')).toBe('paused');
}

describe('vertical dock columns', () => {
  it.each(['left', 'right'] as const)('%s dock: rail, dots, labels, needle and segment heights', async (edge) => {
    const { page } = session;
    await openLayout(page, { edge }, VIEWPORTS.normal[edge]);
    expect(await page.getAttribute('html', 'data-edge')).toBe(edge);

    const content = await panelContent(page);
    const track = await box(page, '.timeline-segments');
    near(track.left, content.left);

    // Rails and dots centred on the line 36 px from the content's left edge.
    const rails = await boxes(page, '.segment-rail');
    const line = content.left + 36;
    rails.forEach((rail, i) => {
      near(rail.left + rail.width / 2, line);
      near(rail.width, i === 0 ? 4 : 2); // the first segment is current at 0
    });
    const segments = await boxes(page, '.timeline-segment');
    expect(segments).toHaveLength(SHARES.length);
    segments.forEach((segment, i) => {
      near(segment.height, track.height * SHARES[i]!, 1);
      near(segment.width, track.width);
      near(rails[i]!.top, segment.top);
      near(rails[i]!.height, segment.height);
    });
    expect(await style(page, '.timeline-segment', ['top', 'left', 'width'], '::before')).toEqual({
      top: '-3px',
      left: '33px',
      width: '6px',
    });
    expect(await style(page, '.timeline-segment:last-of-type', ['bottom', 'left'], '::after')).toEqual({
      bottom: '-3px',
      left: '33px',
    });

    // Labels beside the rail, vertically centred on their segment.
    const copies = await boxes(page, '.segment-copy');
    copies.forEach((copy, i) => {
      near(copy.left, track.left + 51);
      near(copy.right, track.right - 3);
      near(copy.top + copy.height / 2, segments[i]!.top + segments[i]!.height / 2, 1);
    });

    // The needle: 43 x 1 from 14 to 57 px, crossing the rail at its middle.
    const needle = await box(page, '.playhead');
    near(needle.width, 43);
    near(needle.height, 1);
    near(needle.left, content.left + 14);
    near(needle.right, content.left + 57);
    near(needle.top, track.top - 0.5);
    expect((await style(page, '.playhead', ['background-image']))['background-image']).toContain(
      edge === 'left' ? 'to left' : 'to right',
    );
  });

  it.each([
    ['left', 'polygon(0px 50%, 100% 0px, 100% 100%)'],
    ['right', 'polygon(0px 0px, 100% 50%, 0px 100%)'],
  ] as const)('%s dock: the mark per playback state', async (edge, triangle) => {
    const { page } = session;
    await openLayout(page, { edge }, VIEWPORTS.normal[edge]);
    const markAt = async () => {
      const needle = await box(page, '.playhead');
      const mark = await box(page, '.playhead-mark');
      const look = await style(page, '.playhead-mark', ['clip-path', 'border-radius']);
      return { needle, mark, look };
    };
    // Stopped: the 10 px square, at the edge's end of the needle.
    let { needle, mark, look } = await markAt();
    expect(await page.getAttribute('.playhead', 'data-playback-state')).toBe('stopped');
    near(mark.width, 10);
    near(mark.height, 10);
    expect(look['clip-path']).toBe('none');
    if (edge === 'left') near(mark.right, needle.right);
    else near(mark.left, needle.left);
    near(mark.top + mark.height / 2, needle.top + needle.height / 2);

    // Playing: the edge's triangle, 9.75 wide and 15 high.
    await startClock(page);
    ({ mark, look } = await markAt());
    near(mark.width, 9.75, 0.3);
    near(mark.height, 15);
    expect(look['clip-path']).toBe(triangle);

    // Paused: two bars, 10 x 11.
    await pauseClock(page);
    ({ needle, mark, look } = await markAt());
    near(mark.width, 10);
    near(mark.height, 11);
    expect(look['clip-path']).toBe('none');
    if (edge === 'left') near(mark.right, needle.right);
    else near(mark.left, needle.left);
  });

  it('arranges the top line and command strip in two rows each', async () => {
    const { page } = session;
    // Wider than 700 px so nothing is hidden by the narrow rules.
    await openLayout(page, { edge: 'left' }, { width: 760, height: 800 });
    const hud = await box(page, '.hud');
    const topline = await box(page, '.topline');
    const strip = await box(page, '.command-strip');
    near(topline.height, 74);
    near(strip.height, 82);
    near(hud.width, 760 - 16);

    const identity = await box(page, '.identity');
    const actions = await box(page, '.window-actions');
    const now = await box(page, '.now');
    const label = await box(page, '.now-label');
    const clock = await box(page, '.now strong');
    near(identity.top + identity.height / 2, topline.top + 17, 1);
    near(actions.top + actions.height / 2, topline.top + 17, 1);
    near(now.top + now.height / 2, topline.top + 34 + 17.5, 1);
    near(now.left, identity.left);
    near(now.right, actions.right);
    near(label.left, now.left);
    near(clock.right, now.right);
    expect(label.width).toBeLessThanOrEqual(150);

    const transport = await box(page, '.transport');
    const quick = await box(page, '.quick-actions');
    const overall = await box(page, '.overall-time');
    near(transport.top + transport.height / 2, strip.top + 1 + 21, 1);
    near(quick.top + quick.height / 2, strip.top + 1 + 21, 1);
    near(quick.right, strip.right);
    near(overall.top + overall.height / 2, strip.top + 1 + 42 + 15, 1);
    near(overall.left + overall.width / 2, strip.left + strip.width / 2, 1);
  });

  it('at the default 400 px width hides the label, overall time, restart icon and key caps', async () => {
    const { page } = session;
    await openLayout(page, { edge: 'right' }, VIEWPORTS.normal.right);
    for (const selector of ['.now-label', '.overall-time', '.text-button svg', '.quick-actions kbd']) {
      expect((await style(page, selector, ['display'])).display, selector).toBe('none');
    }
    const now = await box(page, '.now');
    const clock = await box(page, '.now strong');
    near(clock.left, now.left);
    // The vertical rows hold against the narrow rule's columns.
    const columns = (await style(page, '.command-strip', ['grid-template-rows']))['grid-template-rows'];
    expect(columns).toBe('42px 30px');
  });
});

describe('vertical dock edge cases', () => {
  it('a 1 % segment in a tall column is a thin slice with its label centred on it', async () => {
    const { page } = session;
    await openLayout(page, { edge: 'left' }, { width: 400, height: 1080 }, 'Long stretch 99m\nBlip 1m');
    const track = await box(page, '.timeline-segments');
    const slice = await box(page, '.timeline-segment', 1);
    near(slice.height, track.height * 0.01, 0.5);
    const copy = await box(page, '.segment-copy', 1);
    near(copy.top + copy.height / 2, slice.top + slice.height / 2, 0.6);
  });

  it('a column narrower than 316 px cuts the panel off at the right', async () => {
    const { page } = session;
    await openLayout(page, { edge: 'right' }, { width: 280, height: 800 });
    const hud = await box(page, '.hud');
    near(hud.left, 8);
    near(hud.width, 300);
    expect(hud.right).toBeGreaterThan(280);
    const rail = await box(page, '.segment-rail', 1);
    near(rail.left + rail.width / 2, 8 + 1 + 13 + 36);
  });
});

describe('compact strips', () => {
  async function openStrip(page: Page, edge: Edge) {
    await openLayout(page, { edge, compactMode: true }, VIEWPORTS.compact[edge]);
    expect(await page.getAttribute('.app-shell', 'data-compact')).toBe('true');
    for (const hidden of ['.topline', '.command-strip']) {
      expect((await style(page, hidden, ['display'])).display).toBe('none');
    }
    const hud = await style(page, '.hud', ['background-color', 'border-top-width', 'box-shadow', 'min-width']);
    expect(hud).toEqual({ 'background-color': 'rgba(0, 0, 0, 0)', 'border-top-width': '0px', 'box-shadow': 'none', 'min-width': '0px' });
    return {
      viewport: VIEWPORTS.compact[edge],
      track: await box(page, '.timeline-segments'),
      rails: await boxes(page, '.segment-rail'),
      segments: await boxes(page, '.timeline-segment'),
      chips: await boxes(page, '.segment-copy'),
      needle: await box(page, '.playhead'),
      shade: await style(page, '.hud', ['width', 'height', 'background-image'], '::before'),
    };
  }

  it.each(['top', 'bottom'] as const)('%s strip: rail, chips and needle measured from the edge', async (edge) => {
    const { page } = session;
    const { viewport, track, rails, segments, chips, needle, shade } = await openStrip(page, edge);
    // No panel padding across the strip, 10 px along it.
    near(track.left, 10);
    near(track.right, viewport.width - 10);
    near(track.height, viewport.height);
    const fromEdge = (b: Box, side: 'near' | 'far') =>
      edge === 'top' ? (side === 'near' ? b.top : b.bottom) : viewport.height - (side === 'near' ? b.bottom : b.top);

    rails.forEach((rail, i) => {
      near(fromEdge(rail, 'near'), i === 0 ? 13 : 14);
      near(rail.height, i === 0 ? 4 : 2);
      near(segments[i]!.width, track.width * SHARES[i]!, 1);
    });
    const dot = await style(page, '.timeline-segment', [edge], '::before');
    expect(dot[edge]).toBe('12px');
    expect((await style(page, '.timeline-segment:last-of-type', [edge], '::after'))[edge]).toBe('12px');

    chips.forEach((chip, i) => {
      near(fromEdge(chip, 'near'), 27);
      near(chip.left + chip.width / 2, segments[i]!.left + segments[i]!.width / 2, 1);
      expect(chip.width).toBeLessThanOrEqual(segments[i]!.width - 16 + 0.5);
      expect(chip.height).toBeGreaterThanOrEqual(26);
    });
    expect((await style(page, '.segment-duration', ['display'])).display).toBe('none');

    near(fromEdge(needle, 'near'), 14);
    near(needle.height, 28);
    near(needle.width, 1);
    expect((await style(page, '.playhead', ['background-image']))['background-image']).toBe('none');

    expect(shade.height).toBe('26px');
    // "to bottom" is the default direction and is left out when serialised.
    if (edge === 'top') expect(shade['background-image']).toMatch(/^linear-gradient\(rgba/);
    else expect(shade['background-image']).toContain('to top');

    // The tooltip on hover, 2 px from the far side, centred on its segment.
    await page.hover('.timeline-segment >> nth=1');
    await expect.poll(async () => (await style(page, '.timeline-segment:nth-child(2) .segment-time-tooltip', ['opacity'])).opacity).toBe('1');
    const tooltip = await box(page, '.segment-time-tooltip', 1);
    near(edge === 'top' ? viewport.height - tooltip.bottom : tooltip.top, 2);
    near(tooltip.left + tooltip.width / 2, segments[1]!.left + segments[1]!.width / 2, 1);
    await page.screenshot({ path: join(SCREENSHOT_DIR, `layout-compact-${edge}.png`), omitBackground: true });
  });

  it.each(['left', 'right'] as const)('%s strip: rail, chips and needle measured from the edge', async (edge) => {
    const { page } = session;
    const { viewport, track, rails, segments, chips, needle, shade } = await openStrip(page, edge);
    near(track.top, 10);
    near(track.bottom, viewport.height - 10);
    near(track.width, viewport.width);
    const fromEdge = (b: Box, side: 'near' | 'far') =>
      edge === 'left' ? (side === 'near' ? b.left : b.right) : viewport.width - (side === 'near' ? b.right : b.left);

    rails.forEach((rail, i) => {
      near(fromEdge(rail, 'near'), i === 0 ? 13 : 14);
      near(rail.width, i === 0 ? 4 : 2);
      near(segments[i]!.height, track.height * SHARES[i]!, 1);
    });
    const side = edge === 'left' ? 'left' : 'right';
    expect((await style(page, '.timeline-segment', [side], '::before'))[side]).toBe('12px');
    expect((await style(page, '.timeline-segment:last-of-type', [side], '::after'))[side]).toBe('12px');

    chips.forEach((chip, i) => {
      near(fromEdge(chip, 'near'), 27);
      near(chip.top + chip.height / 2, segments[i]!.top + segments[i]!.height / 2, 1);
      expect(chip.width).toBeLessThanOrEqual(viewport.width - 33 + 0.5);
    });

    near(fromEdge(needle, 'near'), 14);
    near(needle.width, edge === 'left' ? 28 : 43);
    near(needle.height, 1);
    expect(shade.width).toBe('26px');
    expect(shade['background-image']).toContain(edge === 'left' ? 'to right' : 'to left');

    await page.hover('.timeline-segment >> nth=1');
    await expect.poll(async () => (await style(page, '.timeline-segment:nth-child(2) .segment-time-tooltip', ['opacity'])).opacity).toBe('1');
    const tooltip = await box(page, '.segment-time-tooltip', 1);
    near(edge === 'left' ? viewport.width - tooltip.right : tooltip.left, 2);
    near(tooltip.top + tooltip.height / 2, segments[1]!.top + segments[1]!.height / 2, 1);
    await page.screenshot({ path: join(SCREENSHOT_DIR, `layout-compact-${edge}.png`), omitBackground: true });
  });

  it.each([
    ['top', 'A label much longer than its slot 2m\nRest 38m'],
    ['left', 'A label of forty characters, cut by none 2m\nRest 38m'],
  ] as const)('%s strip: a long label ends in an ellipsis inside the chip limit', async (edge, agenda) => {
    const { page } = session;
    const viewport = VIEWPORTS.compact[edge];
    await openLayout(page, { edge, compactMode: true, compactLabelChars: 40 }, viewport, agenda);
    const segment = await box(page, '.timeline-segment', 0);
    const chip = await box(page, '.segment-copy', 0);
    const limit = edge === 'top' ? segment.width - 16 : viewport.width - 33;
    near(chip.width, limit, 0.5);
    const cut = await page.evaluate(() => {
      const label = document.querySelector('.segment-label') as HTMLElement;
      return { overflowing: label.scrollWidth > label.clientWidth, overflow: getComputedStyle(label).textOverflow };
    });
    expect(cut).toEqual({ overflowing: true, overflow: 'ellipsis' });
  });

  it.each(['top', 'bottom', 'left', 'right'] as const)(
    '%s strip: the mark sits at the needle inner end in every playback state',
    async (edge) => {
      const { page } = session;
      await openStrip(page, edge);
      const check = async (width: number, height: number) => {
        const needle = await box(page, '.playhead');
        const mark = await box(page, '.playhead-mark');
        near(mark.width, width, 0.3);
        near(mark.height, height, 0.3);
        if (edge === 'top') near(mark.bottom, needle.bottom);
        if (edge === 'bottom') near(mark.top, needle.top);
        if (edge === 'left') near(mark.right, needle.right);
        if (edge === 'right') near(mark.left, needle.left);
      };
      const vertical = edge === 'left' || edge === 'right';
      await check(10, 10);
      await startClock(page);
      await check(vertical ? 9.75 : 15, vertical ? 15 : 9.75);
      await pauseClock(page);
      await check(10, 11);
    },
  );
});

describe('narrow windows', () => {
  it.each([
    [700, 'none'],
    [701, 'visible'],
  ] as const)('a top dock %i px wide: narrow rules %s', async (width, expected) => {
    const { page } = session;
    await openLayout(page, { edge: 'top' }, { width, height: 240 });
    const hiddenParts = ['.now-label', '.overall-time', '.text-button svg', '.quick-actions kbd'];
    for (const selector of hiddenParts) {
      const display = (await style(page, selector, ['display'])).display;
      if (expected === 'none') expect(display, selector).toBe('none');
      else expect(display, selector).not.toBe('none');
    }
    const strip = (await style(page, '.command-strip', ['grid-template-columns']))['grid-template-columns'];
    expect(strip.split(' ')).toHaveLength(expected === 'none' ? 2 : 3);
    // Columns "auto 1fr auto": the clock alone in the middle of the centre column.
    const identity = await box(page, '.identity');
    const actions = await box(page, '.window-actions');
    const clock = await box(page, '.now strong');
    if (expected === 'none') near(clock.left + clock.width / 2, (identity.right + actions.left) / 2, 1);
    else {
      // Columns "1fr auto 1fr": label and clock together in the window's middle.
      const now = await box(page, '.now');
      near(now.left + now.width / 2, width / 2, 1);
    }
  });
});

describe('the panel as its grid of three rows', () => {
  // Window widths from the host's minimum up, around the narrow rules' edge,
  // and the size each layout docks to.
  const WIDTHS = [280, 290, 300, 310, 320, 330, 340, 360, 400, 700, 701, 1180];
  const COMPACT_VERTICAL_WIDTHS = [170, 280, 300, 400];

  async function compareAtWidths(page: Page, settings: Record<string, unknown>, widths: number[], height: number) {
    const found: string[] = [];
    for (const width of widths) {
      await page.setViewportSize({ width, height });
      const { page: boxes, grid } = await page.evaluate<PanelAndGrid>(READ_PANEL_AND_GRID);
      found.push(...differingBoxes(boxes, grid).map((d) => `${width}px: ${d}`));
      if (!settings.compactMode) {
        expect(boxes['.app-name 0']![2], `${width}px: the product name shows`).toBeGreaterThan(0);
        expect(boxes['.now strong 0']![2], `${width}px: the clock shows`).toBeGreaterThan(0);
        if (clockOverName(boxes)) found.push(`${width}px: the clock covers the product name`);
      }
    }
    expect(found).toEqual([]);
  }

  it.each([
    ['top', { edge: 'top' }, 240],
    ['bottom', { edge: 'bottom' }, 240],
    ['left', { edge: 'left' }, 800],
    ['right', { edge: 'right' }, 800],
    ['compact top', { edge: 'top', compactMode: true }, 76],
    ['compact bottom', { edge: 'bottom', compactMode: true }, 76],
  ] as const)('%s: the grid\'s boxes at every width, the clock clear of the name', async (_name, settings, height) => {
    const { page } = session;
    await openLayout(page, settings, { width: 1180, height });
    await compareAtWidths(page, settings, WIDTHS, height);
  });

  it.each(['left', 'right'] as const)('compact %s: the grid\'s boxes at every width', async (edge) => {
    const { page } = session;
    const settings = { edge, compactMode: true };
    await openLayout(page, settings, VIEWPORTS.compact[edge]);
    await compareAtWidths(page, settings, COMPACT_VERTICAL_WIDTHS, 800);
  });

  // The lock badge and "Resume" make the command strip's narrowest layout
  // its widest: wider than the left dock's panel at the docked 400 px.
  it.each([
    ['top', 240],
    ['left', 800],
  ] as const)('%s, locked and paused: the grid\'s boxes at every width', async (edge, height) => {
    const { page } = session;
    const settings = { edge, locked: true };
    await openLayout(page, settings, { width: 400, height });
    await startClock(page);
    await pauseClock(page);
    await expect.poll(() => page.textContent('.play-button span')).toBe('Resume');
    await compareAtWidths(page, settings, WIDTHS, height);
  });
});

describe('reduced motion', () => {
  it('ends transitions at once while the playhead keeps gliding', async () => {
    const { page } = session;
    await page.emulateMedia({ reducedMotion: 'reduce' });
    try {
      await openLayout(page, { edge: 'top', compactMode: true }, VIEWPORTS.compact.top);
      for (const selector of ['.segment-rail', '.segment-time-tooltip', '.timeline-segment']) {
        expect((await style(page, selector, ['transition-duration']))['transition-duration'], selector).toMatch(
          /^1e-05s(, 1e-05s)*$/,
        );
      }
      expect((await style(page, '.timeline-segment', ['transition-duration'], '::before'))['transition-duration']).toBe(
        '1e-05s',
      );
      await page.keyboard.press('Space');
      await expect.poll(() => page.getAttribute('.playhead', 'data-playback-state')).toBe('playing');
      const glide = await page.evaluate(() =>
        document
          .querySelector('.playhead')!
          .getAnimations()
          .map((a) => a.playState),
      );
      expect(glide).toContain('running');
      const at = () => page.evaluate(() => new DOMMatrix(getComputedStyle(document.querySelector('.playhead')!).transform).m41);
      const first = await at();
      await expect.poll(at, { timeout: 5000 }).toBeGreaterThan(first);
    } finally {
      await page.emulateMedia({ reducedMotion: null });
    }
  });

  it('keeps the default durations without the preference', async () => {
    const { page } = session;
    await openLayout(page, { edge: 'top' }, VIEWPORTS.normal.top);
    expect((await style(page, '.segment-rail', ['transition-duration']))['transition-duration']).toBe('0.14s');
    expect((await style(page, '.segment-time-tooltip', ['transition-duration']))['transition-duration']).toBe(
      '0.1s, 0.1s',
    );
  });
});

describe('screenshots of the full layouts', () => {
  it.each(['top', 'bottom', 'left', 'right'] as const)('%s dock', async (edge) => {
    const { page } = session;
    await openLayout(page, { edge }, VIEWPORTS.normal[edge]);
    await startClock(page);
    await page.screenshot({ path: join(SCREENSHOT_DIR, `layout-${edge}.png`), omitBackground: true });
    const needle = await box(page, '.playhead');
    const track = await box(page, '.timeline-segments');
    if (edge === 'top' || edge === 'bottom') {
      near(needle.width, 1);
      near(needle.height, 43);
      near(needle.top, track.top + track.height * 0.45 - 21, 1);
      const mark = await box(page, '.playhead-mark');
      if (edge === 'top') near(mark.bottom, needle.bottom);
      else near(mark.top, needle.top);
    }
  });
});

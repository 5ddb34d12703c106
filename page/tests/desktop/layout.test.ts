// The left dock and the compact top strip in the program's own web view: the
// window docked by the host, and the layout read back from the page.
import { join } from 'node:path';
import { mkdirSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';

import {
  ROOT,
  Session,
  geometry,
  pixel,
  screenshot,
  useProgram,
  waitFor,
  xdotool,
  type Desktop,
  type Geometry,
} from './harness';
import { READ_PANEL_AND_GRID, clockOverName, differingBoxes, type PanelAndGrid } from '../browser/panelGrid.ts';

const SCREENSHOTS = join(ROOT, 'build/screenshots');
// The default agenda: 5m, 20m, 10m and 5m.
const SHARES = [0.125, 0.5, 0.25, 0.125];

type Box = { left: number; top: number; right: number; bottom: number; width: number; height: number };

const near = (actual: number, expected: number, tolerance = 0.6) =>
  expect(Math.abs(actual - expected), `${actual} ≈ ${expected}`).toBeLessThanOrEqual(tolerance);

const BOXES = `
  return [...document.querySelectorAll(arguments[0])].map((el) => {
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  });`;

describe('layouts in the desktop program', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let id: string;

  const boxes = (selector: string) => session.execute<Box[]>(BOXES, selector);
  const box = async (selector: string) => {
    const all = await boxes(selector);
    if (!all[0]) throw new Error(`no element ${selector}`);
    return all[0];
  };
  const computed = (selector: string, property: string, pseudo: string | null = null) =>
    session.execute<string>(
      'return getComputedStyle(document.querySelector(arguments[0]), arguments[2]).getPropertyValue(arguments[1])',
      selector,
      property,
      pseudo,
    );

  /** Stores the settings, reloads, and waits until the window has its docked size. */
  async function dock(settings: Record<string, unknown>, size: (g: Geometry) => boolean) {
    await session.execute(
      "localStorage.setItem('lumivane.settings', arguments[0])",
      JSON.stringify(settings),
    );
    await session.reload();
    let last: unknown;
    await waitFor('the docked window', async () => {
      const g = await geometry(desktop.display, id);
      const inner = await session.execute<{ width: number; height: number }>(
        'return { width: innerWidth, height: innerHeight }',
      );
      last = { g, inner };
      return size(g) && inner.width === g.width && inner.height === g.height && g;
    }, 30_000).catch((error: unknown) => {
      throw new Error(`${String(error)}; last seen ${JSON.stringify(last)}`);
    });
  }

  beforeAll(() => {
    mkdirSync(SCREENSHOTS, { recursive: true });
  });
  useProgram((running) => ({ desktop, session, id } = running));

  it('left dock: a 400 px column with the rail 36 px in and the needle across it', async () => {
    await dock({ edge: 'left' }, (g) => g.x === 0 && g.width === 400 && g.height === 1080);
    expect(await session.execute('return document.documentElement.dataset.edge')).toBe('left');

    const content = await session.execute<{ left: number }>(`
      const hud = document.querySelector('.hud');
      const cs = getComputedStyle(hud);
      return { left: hud.getBoundingClientRect().left + parseFloat(cs.borderLeftWidth) + parseFloat(cs.paddingLeft) };`);
    const track = await box('.timeline-segments');
    const rails = await boxes('.segment-rail');
    const segments = await boxes('.timeline-segment');
    expect(segments).toHaveLength(SHARES.length);
    segments.forEach((segment, i) => {
      near(segment.height, track.height * SHARES[i]!, 1);
      near(rails[i]!.left + rails[i]!.width / 2, content.left + 36);
    });
    expect(await computed('.timeline-segment', 'left', '::before')).toBe('33px');

    const needle = await box('.playhead');
    near(needle.width, 43);
    near(needle.height, 1);
    near(needle.left, content.left + 14);
    const mark = await box('.playhead-mark');
    near(mark.right, needle.right);
    near(mark.width, 10); // stopped: the square

    // 400 px is narrow: the label and the overall time are gone.
    expect(await computed('.overall-time', 'display')).toBe('none');
    expect(await computed('.command-strip', 'grid-template-rows')).toBe('42px 30px');
    // The panel paints over the desktop; the strip below it stays see-through.
    await waitFor('the panel on screen', async () => (await pixel(desktop.display, 200, 540))[0] < 60);
    await screenshot(desktop.display, join(SCREENSHOTS, 'desktop-left.png'));
  });

  it('compact top strip: a 76 px bar with the rail, chips and needle measured from the top', async () => {
    await dock({ edge: 'top', compactMode: true }, (g) => g.y === 0 && g.height === 76 && g.width === 1920);
    expect(await session.execute('return document.querySelector(".app-shell").dataset.compact')).toBe('true');
    expect(await computed('.hud', 'background-color')).toBe('rgba(0, 0, 0, 0)');

    const rails = await boxes('.segment-rail');
    rails.forEach((rail, i) => near(rail.top, i === 0 ? 13 : 14));
    const segments = await boxes('.timeline-segment');
    const chips = await boxes('.segment-copy');
    chips.forEach((chip, i) => {
      near(chip.top, 27);
      near(chip.left + chip.width / 2, segments[i]!.left + segments[i]!.width / 2, 1);
    });
    const needle = await box('.playhead');
    near(needle.top, 14);
    near(needle.height, 28);
    const mark = await box('.playhead-mark');
    near(mark.bottom, needle.bottom);
    // The rail shows over the desktop, the rest of the strip lets it through.
    const rail = rails[1]!;
    await waitFor('the rail on screen', async () => (await pixel(desktop.display, Math.round(rail.left + 20), 14))[0] > 150);
    const backdrop = await pixel(desktop.display, Math.round(rail.left + 20), 50);
    const desktopColour = await pixel(desktop.display, 960, 600);
    expect(backdrop).toEqual(desktopColour);

    // Clocks at the far corner, the dock buttons hidden until the pointer comes.
    const clocks = await box('.compact-clocks');
    near(76 - clocks.bottom, 6);
    near(1920 - clocks.right, 13);
    const controls = () =>
      session.execute<string>("return getComputedStyle(document.querySelector('.compact-window-controls')).opacity");
    await xdotool(desktop.display, 'mousemove', '960', '600');
    await waitFor('the hidden controls', async () => (await controls()) === '0');
    await xdotool(desktop.display, 'mousemove', '600', '40');
    await waitFor('the shown controls', async () => (await controls()) === '1');
    const buttons = await boxes('.compact-window-controls button');
    near(buttons[0]!.left, 4);
    near(76 - buttons[0]!.bottom, 4);
    near(buttons[0]!.width, 26);
    await screenshot(desktop.display, join(SCREENSHOTS, 'desktop-compact-top.png'));
    await xdotool(desktop.display, 'mousemove', '960', '600');
    await waitFor('the controls hidden again', async () => (await controls()) === '0');
  });

  // The web view's own engine lays out flex items and grids apart from the
  // browser tests' one: the top line's contents stand where the grid of
  // three rows puts them in the docked window and in one narrowed by its
  // border, and the clock stays clear of the product name.
  it.each([
    ['top', 1920, 240],
    ['top', 300, 240],
    ['top', 280, 240],
    ['left', 400, 1080],
    ['left', 300, 1080],
  ] as const)('%s dock %i px wide: the parts where the panel\'s grid puts them', async (edge, width, height) => {
    // A left dock keeps the width its window had (the docking memory), so any width will do here.
    await dock({ edge }, (g) => g.x === 0 && g.y === 0 && g.height === height);
    await xdotool(desktop.display, 'windowsize', id, String(width), String(height));
    await waitFor(`the window ${width} px wide`, async () => {
      const g = await geometry(desktop.display, id);
      return g.width === width && (await session.execute<number>('return innerWidth')) === width;
    });
    const { page, grid } = await session.execute<PanelAndGrid>(`return ${READ_PANEL_AND_GRID}`);
    expect(differingBoxes(page, grid)).toEqual([]);
    expect(page['.app-name 0']![2]).toBeGreaterThan(0);
    expect(clockOverName(page)).toBe(false);
  });
});

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { openHud, useSharedBrowser, type BrowserSession, type PageServer } from './harness.ts';

// The timeline in the built page with the real clock: segment sizes and
// states, and the playhead's glide (one Web Animation at a time).

let server: PageServer;
let session: BrowserSession;

useSharedBrowser((shared) => ({ server, session } = shared));

async function openWithAgenda(page: Page, text: string | null): Promise<void> {
  await openHud(page, server);
  await page.evaluate((agenda) => {
    localStorage.clear();
    if (agenda !== null) localStorage.setItem('lumivane.agenda', agenda);
  }, text);
  await page.reload();
  await page.locator('main.app-shell').waitFor();
}

interface NeedleReading {
  trackWidth: number;
  /** The needle's place as drawn now (its animated transform). */
  drawnX: number;
  inline: string;
  playbackState: string;
  /** progress x track width - 0.5, from the segments' sizes and local progress. */
  expectedX: number;
  animations: { playState: string; duration: number; endTransform: string }[];
}

// Everything in one evaluation, so the readings belong to one moment.
function readNeedle(page: Page): Promise<NeedleReading> {
  return page.evaluate(() => {
    const track = document.querySelector<HTMLElement>('.timeline-segments')!;
    const needle = document.querySelector<HTMLElement>('.playhead')!;
    let progress = 0;
    for (const segment of document.querySelectorAll<HTMLElement>('.timeline-segment')) {
      const share = parseFloat(segment.style.getPropertyValue('--segment-size')) / 100;
      const local = parseFloat(segment.style.getPropertyValue('--local-progress')) / 100;
      progress += share * local;
    }
    return {
      trackWidth: track.clientWidth,
      drawnX: new DOMMatrixReadOnly(getComputedStyle(needle).transform).m41,
      inline: needle.style.transform,
      playbackState: needle.dataset.playbackState ?? '',
      expectedX: Math.max(0, progress * track.clientWidth) - 0.5,
      // The needle's own animations; the stylesheet's transitions are not its.
      animations: needle.getAnimations().map((animation) => {
        const effect = animation.effect as KeyframeEffect;
        const frames = effect.getKeyframes();
        return {
          playState: animation.playState,
          duration: Number(effect.getTiming().duration),
          endTransform: String(frames[frames.length - 1]?.transform ?? ''),
        };
      }),
    };
  });
}

const inlineX = (transform: string) => Number(/^translateX\((-?[\d.e-]+)px\)$/.exec(transform)?.[1]);

describe('segments', () => {
  it('are sized by their share of the total', async () => {
    const { page } = session;
    await openWithAgenda(page, null); // the default agenda: 5m, 20m, 10m, 5m
    const { track, widths } = await page.evaluate(() => ({
      track: document.querySelector<HTMLElement>('.timeline-segments')!.getBoundingClientRect().width,
      widths: [...document.querySelectorAll<HTMLElement>('.timeline-segment')].map(
        (segment) => segment.getBoundingClientRect().width,
      ),
    }));
    const shares = [5, 20, 10, 5].map((minutes) => minutes / 40);
    expect(widths).toHaveLength(4);
    widths.forEach((width, index) => expect(Math.abs(width - shares[index] * track)).toBeLessThan(1));
  });

  it('show past, current and future states in their look', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 2m\nB 2m\nC 2m\nD 2m');
    await page.keyboard.press('s');
    await page.keyboard.press('s');
    // The rail's thickness follows its state with a short transition.
    await page.waitForTimeout(400);
    const look = await page.evaluate(() =>
      [...document.querySelectorAll<HTMLElement>('.timeline-segment')].map((segment) => {
        const rail = getComputedStyle(segment.querySelector('.segment-rail')!);
        return {
          state: segment.dataset.state,
          opacity: Number(getComputedStyle(segment).opacity),
          written: Number(segment.style.getPropertyValue('--segment-opacity')),
          railHeight: rail.height,
          railImage: rail.backgroundImage,
          startDot: getComputedStyle(segment, '::before').backgroundColor,
          endDot: getComputedStyle(segment, '::after').content,
        };
      }),
    );
    expect(look.map((segment) => segment.state)).toEqual(['past', 'past', 'current', 'future']);
    for (const segment of look) expect(segment.opacity).toBeCloseTo(segment.written, 5);
    expect(look[0].opacity).toBeLessThan(look[1].opacity);
    expect(look[1].opacity).toBeLessThan(1);
    expect(look.slice(2).map((segment) => segment.opacity)).toEqual([1, 1]);
    expect(look.map((segment) => segment.railHeight)).toEqual(['2px', '2px', '4px', '2px']);
    expect(look[2].railImage).toContain('linear-gradient');
    // Past and future start dots differ; only the last segment has an end dot.
    expect(look[0].startDot).not.toBe(look[3].startDot);
    expect(look.map((segment) => segment.endDot)).toEqual(['none', 'none', 'none', '""']);
  });

  it('show the empty-agenda message without a playhead', async () => {
    const { page } = session;
    await openWithAgenda(page, 'Just notes');
    await expect.poll(() => page.locator('.timeline-empty').textContent()).toContain('No timed items yet');
    expect(await page.locator('.playhead, .timeline').count()).toBe(0);
  });
});

describe('the playhead', () => {
  it('glides with one running animation and ends at the track end when the time runs out', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 2s\nB 2s');
    const stopped = await readNeedle(page);
    expect(stopped.inline).toBe('translateX(-0.5px)');
    expect(stopped.animations).toEqual([]);

    await page.keyboard.press(' ');
    const counts: number[] = [];
    let glide: NeedleReading | undefined;
    const start = Date.now();
    while (Date.now() - start < 3500) {
      const reading = await readNeedle(page);
      counts.push(reading.animations.filter((animation) => animation.playState === 'running').length);
      if (reading.playbackState === 'playing' && !glide && Date.now() - start > 500) glide = reading;
      await page.waitForTimeout(100);
    }
    // The glide runs on its own: at most one animation at any time, and it
    // heads for the end of the track over the time that is left.
    expect(Math.max(...counts)).toBe(1);
    expect(glide).toBeDefined();
    expect(glide!.animations).toHaveLength(1);
    expect(glide!.animations[0].endTransform).toBe(`translateX(${glide!.trackWidth - 0.5}px)`);
    expect(glide!.animations[0].duration).toBeLessThanOrEqual(4000);
    expect(Math.abs(glide!.drawnX - glide!.expectedX)).toBeLessThan(0.04 * glide!.trackWidth);

    await expect.poll(async () => (await readNeedle(page)).playbackState).toBe('stopped');
    const end = await readNeedle(page);
    expect(end.animations).toEqual([]);
    expect(end.inline).toBe(`translateX(${end.trackWidth - 0.5}px)`);
    expect(end.drawnX).toBeCloseTo(end.trackWidth - 0.5, 3);
  });

  it('moves while playing and stops exactly where the clock paused', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 20s\nB 20s');
    await page.locator('.play-button').click();
    await page.waitForTimeout(400);
    const early = await readNeedle(page);
    await page.waitForTimeout(1200);
    const later = await readNeedle(page);
    expect(later.drawnX).toBeGreaterThan(early.drawnX + 0.02 * later.trackWidth);
    expect(Math.abs(later.drawnX - later.expectedX)).toBeLessThan(0.01 * later.trackWidth);

    await page.keyboard.press(' ');
    await expect.poll(async () => (await readNeedle(page)).playbackState).toBe('paused');
    const paused = await readNeedle(page);
    expect(paused.animations).toEqual([]);
    // The needle stands at the clock's place; the rail is drawn to the
    // pixel, so its end is at most half a pixel away.
    expect(paused.drawnX).toBeCloseTo(inlineX(paused.inline), 3);
    expect(Math.abs(paused.drawnX - paused.expectedX)).toBeLessThanOrEqual(0.5);
    await page.waitForTimeout(300);
    expect((await readNeedle(page)).inline).toBe(paused.inline);
    const mark = await page.evaluate(() => {
      const style = getComputedStyle(document.querySelector('.playhead-mark')!);
      return [style.width, style.height, style.clipPath];
    });
    expect(mark).toEqual(['10px', '11px', 'none']);
  });

  it('keeps its live fraction of a resized track with a new glide', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 30s\nB 30s');
    await page.keyboard.press(' ');
    await page.waitForTimeout(1000);
    await page.setViewportSize({ width: 800, height: 300 });
    await page.waitForTimeout(200);
    const reading = await readNeedle(page);
    await page.setViewportSize({ width: 1180, height: 300 });
    expect(reading.animations).toHaveLength(1);
    expect(reading.animations[0].endTransform).toBe(`translateX(${reading.trackWidth - 0.5}px)`);
    expect(Math.abs(reading.drawnX - reading.expectedX)).toBeLessThan(0.01 * reading.trackWidth);
    await page.keyboard.press(' ');
  });

  it('turns its mark by playback state and by the bottom dock', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 1m');
    const mark = () =>
      page.evaluate(() => {
        const style = getComputedStyle(document.querySelector('.playhead-mark')!);
        return { size: `${style.width} ${style.height}`, clip: style.clipPath, top: style.top };
      });
    expect((await mark()).size).toBe('10px 10px');
    const overall = () => page.evaluate(() => document.querySelector('.overall-time')!.textContent);
    const atStart = await overall();
    await page.keyboard.press(' ');
    const playing = await mark();
    expect(playing.clip).toBe('polygon(50% 0px, 100% 100%, 0px 100%)');
    await page.keyboard.press('Alt+Shift+ArrowDown');
    await expect.poll(() => page.evaluate(() => document.documentElement.dataset.edge)).toBe('bottom');
    const bottom = await mark();
    expect(bottom.clip).toBe('polygon(0px 0px, 100% 0px, 50% 100%)');
    expect(bottom.top).toBe('0px');
    // Paused only once the clock has moved: paused at 0 is the stopped mark.
    await expect.poll(overall).not.toBe(atStart);
    await page.keyboard.press(' ');
    expect(await mark()).toMatchObject({ size: '10px 11px', clip: 'none', top: '0px' });
    // The paused and stopped marks win over the side docks' marks too.
    await page.keyboard.press('Alt+Shift+ArrowLeft');
    await expect.poll(() => page.evaluate(() => document.documentElement.dataset.edge)).toBe('left');
    expect(await mark()).toMatchObject({ size: '10px 11px', clip: 'none' });
    await page.keyboard.press('Control+r');
    await expect.poll(async () => (await mark()).size).toBe('10px 10px');
    expect((await mark()).clip).toBe('none');
    await page.keyboard.press('Alt+Shift+ArrowUp');
  });
});

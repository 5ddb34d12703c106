import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it, vi } from 'vitest';
import { parseAgenda, type AgendaItem } from '../engine/agenda.ts';
import type { PlaybackState } from '../engine/clock.ts';
import { positionAt } from '../engine/position.ts';
import { resyncKeyOf } from './playheadMotion.ts';
import { pastSegmentOpacity, Timeline, truncateLabel, type TimelineProps } from './Timeline.tsx';
import { useRenderTarget } from '../tests/unit-support/overlayTestDom.ts';

const timed = (...seconds: number[]) => seconds.map((durationSeconds) => ({ durationSeconds }));

describe('pastSegmentOpacity', () => {
  it.each([
    { name: 'a quarter of the total, just passed', items: timed(300, 900), index: 0, elapsed: 300, expected: 0.75 },
    { name: 'a long-past segment', items: timed(300, 900), index: 0, elapsed: 1200, expected: 0.2 },
    { name: 'midpoint not yet reached', items: timed(300, 900), index: 0, elapsed: 100, expected: 1 },
    { name: 'exactly at the midpoint', items: timed(300, 900), index: 0, elapsed: 150, expected: 1 },
    { name: 'a tiny segment just after its midpoint', items: timed(1, 999), index: 0, elapsed: 1, expected: 0.85 - 0.8 * 0.0005 },
    { name: 'at 0.8125 of the total past the midpoint', items: timed(200, 1800), index: 0, elapsed: 100 + 1625, expected: 0.2 },
    { name: 'the second item, fading with time', items: timed(300, 300, 400), index: 1, elapsed: 850, expected: 0.85 - 0.8 * 0.4 },
    { name: 'an empty list', items: [], index: 0, elapsed: 10, expected: 1 },
    { name: 'a zero total', items: timed(0, 0), index: 1, elapsed: 10, expected: 1 },
  ])('$name', ({ items, index, elapsed, expected }) => {
    expect(pastSegmentOpacity(items, index, elapsed)).toBeCloseTo(expected, 10);
  });

  it('an older segment is never brighter than a newer one', () => {
    const items = timed(100, 250, 50, 400, 200);
    for (let elapsed = 0; elapsed <= 1000; elapsed += 25) {
      const values = items.map((_, index) => pastSegmentOpacity(items, index, elapsed));
      for (let i = 1; i < values.length; i++) expect(values[i - 1]).toBeLessThanOrEqual(values[i]);
      for (const value of values) {
        expect(value).toBeGreaterThanOrEqual(0.2);
        expect(value).toBeLessThanOrEqual(1);
      }
    }
  });
});

describe('truncateLabel', () => {
  it.each([
    { label: 'Welcome & context', limit: 14, expected: 'Welcome & cont...' },
    { label: 'Welcome & context', limit: 17, expected: 'Welcome & context' },
    { label: 'Welcome & context', limit: 40, expected: 'Welcome & context' },
    { label: 'Welcome & context', limit: undefined, expected: 'Welcome & context' },
    { label: 'Welcome & context', limit: null, expected: 'Welcome & context' },
    { label: 'Welcome & context', limit: 0, expected: 'Welcome & context' },
    { label: '🎉🎉🎉🎉🎉', limit: 5, expected: '🎉🎉🎉🎉🎉' },
    { label: '🎉🎉🎉🎉🎉🎉', limit: 4, expected: '🎉🎉🎉🎉...' },
    { label: 'a𝒳b𝒳c', limit: 2, expected: 'a𝒳...' },
    { label: 'Twenty code points!!', limit: 14, expected: 'Twenty code po...' },
    { label: 'Welcome & context', limit: 4.9, expected: 'Welc...' },
    { label: 'Welcome & context', limit: -3, expected: 'Welcome & context' },
    { label: 'Welcome & context', limit: Number.NaN, expected: 'Welcome & context' },
  ])('$label with limit $limit', ({ label, limit, expected }) => {
    expect(truncateLabel(label, limit)).toBe(expected);
  });
});

describe('resyncKeyOf', () => {
  it('joins the current index and every id and duration', () => {
    const items: AgendaItem[] = [
      { id: 'item-0-abc', label: 'A', durationSeconds: 300 },
      { id: 'item-1-def', label: 'B', durationSeconds: 600 },
    ];
    expect(resyncKeyOf(items, 0)).toBe('0:item-0-abc:300|item-1-def:600');
    expect(resyncKeyOf([], -1)).toBe('-1:');
  });
});

// --- The view --------------------------------------------------------------

let root: HTMLDivElement;
useRenderTarget((element) => (root = element));

function show(text: string, elapsed: number, overrides: Partial<TimelineProps> = {}) {
  const items = parseAgenda(text);
  const props: TimelineProps = {
    items,
    position: positionAt(items, elapsed),
    selectedIndex: 0,
    onSelect: vi.fn(),
    onEdit: vi.fn(),
    locked: false,
    edge: 'top',
    playbackState: 'stopped' as PlaybackState,
    ...overrides,
  };
  act(() => render(<Timeline {...props} />, root));
  const segments = [...root.querySelectorAll<HTMLButtonElement>('.timeline-segment')];
  return { props, items, segments };
}

const css = (element: HTMLElement, name: string) => element.style.getPropertyValue(name);

describe('the current rail on a laid-out track', () => {
  // A 400 px track: each of two equal items has 200 device pixels.
  const laidOut = () =>
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (this: HTMLElement) {
      return this.classList.contains('timeline-segments') ? 400 : 0;
    });

  it('is drawn to the nearest of its device pixels', () => {
    laidOut();
    const { segments } = show('A 100s\nB 100s', 12.34);
    expect(css(segments[0], '--local-progress')).toBe('12.5%');
    vi.stubGlobal('devicePixelRatio', 2);
    act(() => render(null, root));
    const doubled = show('A 100s\nB 100s', 12.34);
    expect(css(doubled.segments[0], '--local-progress')).toBe('12.25%');
    vi.unstubAllGlobals();
  });

  it('is not written again while the running clock moves it by less than a pixel', () => {
    laidOut();
    // The needle glides by itself while playing; here it only needs a stand-in.
    Element.prototype.animate = () => ({ cancel() {} }) as unknown as Animation;
    const playing = { playbackState: 'playing' as PlaybackState };
    const { segments } = show('A 100s\nB 100s', 12.3, playing);
    const writes: string[] = [];
    const observer = new MutationObserver((records) => records.forEach((r) => writes.push(r.attributeName ?? '')));
    observer.observe(root, { attributes: true, subtree: true, childList: true, characterData: true });
    for (const elapsed of [12.31, 12.4, 12.55, 12.7]) show('A 100s\nB 100s', elapsed, playing);
    const quiet = writes.length;
    show('A 100s\nB 100s', 12.8, playing);
    observer.takeRecords().forEach((r) => writes.push(r.attributeName ?? ''));
    observer.disconnect();
    delete (Element.prototype as Partial<Element>).animate;
    expect(quiet).toBe(0);
    expect(writes).toEqual(['style']);
    expect(css(segments[0], '--local-progress')).toBe('13%');
  });
});

describe('Timeline segments', () => {
  it.each([
    { text: 'Solo 5m', sizes: ['100%'] },
    { text: 'A 5m\nB 15m', sizes: ['25%', '75%'] },
    { text: 'A 1m\nB 1m\nC 2m', sizes: ['25%', '25%', '50%'] },
  ])('are sized by their share: $text', ({ text, sizes }) => {
    const { segments } = show(text, 0);
    expect(segments.map((segment) => css(segment, '--segment-size'))).toEqual(sizes);
  });

  it.each([
    {
      name: 'at the start',
      elapsed: 0,
      states: ['current', 'future', 'future'],
      progress: ['0%', '0%', '0%'],
      opacity: ['1', '1', '1'],
    },
    {
      name: 'halfway into the second item',
      elapsed: 450,
      states: ['past', 'current', 'future'],
      progress: ['100%', '50%', '0%'],
      opacity: ['0.65', '1', '1'],
    },
    {
      name: 'at the boundary the later item is current at 0%',
      elapsed: 300,
      states: ['past', 'current', 'future'],
      progress: ['100%', '0%', '0%'],
      opacity: ['0.75', '1', '1'],
    },
    {
      name: 'complete: the last item current at 100%',
      elapsed: 1200,
      states: ['past', 'past', 'current'],
      progress: ['100%', '100%', '100%'],
      opacity: ['0.2', '0.35', '1'],
    },
  ])('states $name', ({ elapsed, states, progress, opacity }) => {
    const { segments } = show('A 5m\nB 5m\nC 10m', elapsed);
    expect(segments.map((segment) => segment.dataset.state)).toEqual(states);
    expect(segments.map((segment) => css(segment, '--local-progress'))).toEqual(progress);
    expect(segments.map((segment) => css(segment, '--segment-opacity'))).toEqual(opacity);
    expect(segments.map((segment) => segment.getAttribute('aria-label'))).toEqual(
      states.map((state, index) => `${'ABC'[index]}, ${state}`),
    );
  });

  it('carries the listbox and option attributes', () => {
    const { items, segments } = show('Welcome & context 5m\nDeep work 20m', 0, { selectedIndex: 1 });
    const listbox = root.querySelector('.timeline')!;
    expect(listbox.getAttribute('role')).toBe('listbox');
    expect(listbox.getAttribute('aria-label')).toBe('Agenda timeline');
    expect(listbox.getAttribute('aria-activedescendant')).toBe(`segment-${items[1].id}`);
    expect(listbox.firstElementChild!.className).toBe('timeline-segments');
    const second = segments[1];
    expect(second.id).toBe(`segment-${items[1].id}`);
    expect(second.type).toBe('button');
    expect(second.getAttribute('role')).toBe('option');
    expect(segments.map((segment) => segment.getAttribute('aria-selected'))).toEqual(['false', 'true']);
    expect(segments.map((segment) => segment.tabIndex)).toEqual([-1, 0]);
    expect(segments.map((segment) => segment.dataset.timelineIndex)).toEqual(['0', '1']);
    expect(second.getAttribute('aria-describedby')).toBe(`segment-time-${items[1].id}`);
    expect([...second.children].map((child) => child.className)).toEqual(['segment-rail', 'segment-copy', 'segment-time-tooltip']);
    expect(second.querySelector('.segment-label')!.textContent).toBe('Deep work');
    expect(second.querySelector('.segment-duration')!.textContent).toBe('20m');
    const tooltip = second.querySelector('.segment-time-tooltip')!;
    expect(tooltip.id).toBe(`segment-time-${items[1].id}`);
    expect(tooltip.getAttribute('role')).toBe('tooltip');
    expect(tooltip.textContent).toBe('20m');
    expect(second.querySelector('.segment-rail')!.childNodes.length).toBe(0);
  });

  it('writes a past opacity to a thousandth', () => {
    // A 300 s item in 3,000 s: 0.85 - 0.8 x (1,000 - 150) / 3,000 = 0.62333...
    const { segments } = show('A 5m\nB 45m', 1000);
    expect(css(segments[0], '--segment-opacity')).toBe('0.623');
    expect(pastSegmentOpacity(parseAgenda('A 5m\nB 45m'), 0, 1000)).toBeCloseTo(0.85 - 0.8 * (850 / 3000), 12);
  });

  it('puts the playhead last in the track', () => {
    show('A 5m\nB 15m', 300, { playbackState: 'paused' });
    const track = root.querySelector('.timeline-segments')!;
    const playhead = track.lastElementChild as HTMLElement;
    expect(playhead.className).toBe('playhead');
    expect(playhead.dataset.playbackState).toBe('paused');
    expect(playhead.getAttribute('aria-hidden')).toBe('true');
    expect(playhead.innerHTML).toBe('<span class="playhead-mark"></span>');
  });

  it('with a selection past the end has no active descendant and no segment in the Tab order', () => {
    const { segments } = show('A 5m\nB 15m', 0, { selectedIndex: 5 });
    expect(root.querySelector('.timeline')!.hasAttribute('aria-activedescendant')).toBe(false);
    expect(segments.map((segment) => segment.tabIndex)).toEqual([-1, -1]);
  });

  it('gives two equal items different element ids', () => {
    const { segments } = show('Same 5m\nSame 5m', 0);
    expect(segments[0].id).not.toBe(segments[1].id);
  });

  it('cuts only the visible label, by code points', () => {
    const { segments } = show('Welcome & context 5m\nTwenty code points!! 5m', 0, { labelCharacterLimit: 14 });
    expect(segments.map((segment) => segment.querySelector('.segment-label')!.textContent)).toEqual([
      'Welcome & cont...',
      'Twenty code po...',
    ]);
    expect(segments[1].getAttribute('aria-label')).toBe('Twenty code points!!, future');
  });

  it('keeps the element at each position when the items change', () => {
    const first = show('A 5m\nB 5m\nC 5m', 0).segments;
    const second = show('Z 1m\nA 5m\nB 5m', 0).segments;
    expect(second[0]).toBe(first[0]);
    expect(second[1]).toBe(first[1]);
    expect(second[0].querySelector('.segment-label')!.textContent).toBe('Z');
    const fewer = show('Z 1m', 0).segments;
    expect(fewer[0]).toBe(first[0]);
  });

  it('shows the empty-agenda message without listbox or playhead and leaves the reference empty', () => {
    const ref = { current: null as HTMLDivElement | null };
    show('Notes only', 0, { timelineRef: ref });
    const empty = root.firstElementChild as HTMLElement;
    expect(empty.className).toBe('timeline-empty');
    expect(empty.getAttribute('role')).toBe('status');
    expect(empty.innerHTML).toBe(
      '<span>No timed items yet</span><small>Open the editor and add a line such as \u201cIntroduction 5m\u201d.</small>',
    );
    expect(root.querySelector('.timeline, .playhead')).toBeNull();
    expect(ref.current).toBeNull();
  });

  it('hands the listbox to the element reference', () => {
    const ref = { current: null as HTMLDivElement | null };
    show('A 5m', 0, { timelineRef: ref });
    expect(ref.current).toBe(root.querySelector('.timeline'));
  });
});

describe('Timeline interactions', () => {
  it.each([
    { name: 'click selects', locked: false, act: (s: HTMLElement) => s.click(), select: [[1]], edit: [] },
    { name: 'focus selects', locked: false, act: (s: HTMLElement) => s.focus(), select: [[1]], edit: [] },
    {
      name: 'double click edits',
      locked: false,
      act: (s: HTMLElement) => s.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })),
      select: [],
      edit: [[1]],
    },
    {
      name: 'double click while locked does nothing',
      locked: true,
      act: (s: HTMLElement) => s.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })),
      select: [],
      edit: [],
    },
  ])('$name', ({ locked, act: run, select, edit }) => {
    const { props, segments } = show('A 5m\nB 5m', 0, { locked });
    run(segments[1]);
    expect(vi.mocked(props.onSelect).mock.calls).toEqual(select);
    expect(vi.mocked(props.onEdit).mock.calls).toEqual(edit);
  });

  it.each([
    { locked: false, edit: [[1]] },
    { locked: true, edit: [] },
  ])('Enter (locked $locked) selects, maybe edits, and stops there', ({ locked, edit }) => {
    const { props, segments } = show('A 5m\nB 5m', 0, { locked });
    const windowKeys = vi.fn();
    window.addEventListener('keydown', windowKeys);
    const event = new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
    segments[1].dispatchEvent(event);
    window.removeEventListener('keydown', windowKeys);
    expect(event.defaultPrevented).toBe(true);
    expect(windowKeys).not.toHaveBeenCalled();
    expect(vi.mocked(props.onSelect).mock.calls).toEqual([[1]]);
    expect(vi.mocked(props.onEdit).mock.calls).toEqual(edit);
  });

  it('lets other keys travel on to the window', () => {
    const { segments } = show('A 5m\nB 5m', 0);
    const windowKeys = vi.fn();
    window.addEventListener('keydown', windowKeys);
    const event = new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true });
    segments[0].dispatchEvent(event);
    window.removeEventListener('keydown', windowKeys);
    expect(windowKeys).toHaveBeenCalledTimes(1);
    expect(event.defaultPrevented).toBe(false);
  });
});

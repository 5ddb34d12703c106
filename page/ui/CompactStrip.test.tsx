import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, test, vi } from 'vitest';
import type { DockEdge } from '../engine/settings.ts';
import { CompactClocks, CompactWindowControls, type CompactClocksProps } from './CompactStrip.tsx';
import { useRenderTarget } from '../tests/unit-support/overlayTestDom.ts';

let host: HTMLElement;
useRenderTarget((element) => (host = element));

function showClocks(props: Partial<CompactClocksProps> & { showElapsed?: boolean; showRemaining?: boolean }) {
  const { showElapsed = false, showRemaining = false, ...rest } = props;
  act(() => {
    render(
      <CompactClocks
        position={{ elapsedSeconds: 0 }}
        currentRemaining={0}
        totalRemaining={0}
        statusWord="Ready"
        settings={{ compactShowElapsed: showElapsed, compactShowRemaining: showRemaining }}
        {...rest}
      />,
      host,
    );
  });
  return host.querySelector('.compact-clocks')!;
}

describe('CompactClocks', () => {
  // Default agenda, 168.2 s in: 131.8 s left of the first item, 2231.8 s overall.
  const running = {
    position: { elapsedSeconds: 168.2 },
    currentRemaining: 131.8,
    totalRemaining: 2231.8,
    statusWord: 'Running' as const,
  };

  test.each([
    { showElapsed: false, showRemaining: false, clocks: ['current'] },
    { showElapsed: true, showRemaining: false, clocks: ['Passed', 'current'] },
    { showElapsed: false, showRemaining: true, clocks: ['Left', 'current'] },
    { showElapsed: true, showRemaining: true, clocks: ['Passed', 'Left', 'current'] },
  ])('elapsed $showElapsed, remaining $showRemaining: $clocks', ({ showElapsed, showRemaining, clocks }) => {
    const group = showClocks({ ...running, showElapsed, showRemaining });
    const outputs = [...group.children];
    expect(outputs.every((o) => o.tagName === 'OUTPUT')).toBe(true);
    expect(outputs.map((o) => (o.className === 'compact-clock' ? 'current' : o.querySelector('span')!.textContent))).toEqual(clocks);
    expect(outputs.map((o) => o.className)).toEqual(
      clocks.map((c) => (c === 'current' ? 'compact-clock' : 'compact-total-clock')),
    );
  });

  test('a hand-stored 0 or empty text for the clock switches counts as off and leaves no text behind', () => {
    for (const off of [0, '']) {
      act(() => {
        render(
          <CompactClocks
            {...running}
            settings={{ compactShowElapsed: off as never, compactShowRemaining: off as never }}
          />,
          host,
        );
      });
      const group = host.querySelector('.compact-clocks')!;
      expect(group.childNodes.length).toBe(1);
      expect(group.textContent).toBe('02:12');
    }
  });

  test('the total clocks show and name the passed and the left time', () => {
    const group = showClocks({ ...running, showElapsed: true, showRemaining: true });
    const [passed, left] = [...group.querySelectorAll('.compact-total-clock')];
    expect(passed!.getAttribute('aria-label')).toBe('02:49 total passed');
    expect(passed!.querySelector('strong')!.textContent).toBe('02:49');
    expect(left!.getAttribute('aria-label')).toBe('37:12 total remaining');
    expect(left!.querySelector('strong')!.textContent).toBe('37:12');
  });

  test.each([
    { name: 'running', props: { statusWord: 'Running' as const, currentRemaining: 251.4 }, text: '04:12', label: 'Running, 04:12 current item remaining' },
    { name: 'paused', props: { statusWord: 'Paused' as const, currentRemaining: 3600.5 }, text: '1:00:01', label: 'Paused, 1:00:01 current item remaining' },
    { name: 'no items', props: { statusWord: 'Ready' as const, currentRemaining: 0 }, text: '00:00', label: 'Ready, 00:00 current item remaining' },
    { name: 'complete', props: { statusWord: 'Complete' as const, currentRemaining: 0, position: { elapsedSeconds: 2400 } }, text: '00:00', label: 'Complete, 00:00 current item remaining' },
  ])('current item clock when $name', ({ props, text, label }) => {
    const clock = showClocks(props).querySelector('.compact-clock')!;
    expect(clock.textContent).toBe(text);
    expect(clock.getAttribute('aria-label')).toBe(label);
  });
});

function showControls(edge: DockEdge) {
  const dockToEdge = vi.fn();
  const toggleCompact = vi.fn();
  act(() => {
    render(<CompactWindowControls settings={{ edge }} dockToEdge={dockToEdge} toggleCompact={toggleCompact} />, host);
  });
  const group = host.querySelector('.compact-window-controls')!;
  return { group, dockToEdge, toggleCompact };
}

describe('CompactWindowControls', () => {
  test('is a named group of four edge buttons, clockwise from the top, then the exit button', () => {
    const { group } = showControls('top');
    expect(group.tagName).toBe('DIV');
    expect(group.getAttribute('role')).toBe('group');
    expect(group.getAttribute('aria-label')).toBe('Docking and compact mode controls');
    const buttons = [...group.children] as HTMLButtonElement[];
    expect(buttons.map((b) => b.tagName)).toEqual(['BUTTON', 'BUTTON', 'BUTTON', 'BUTTON', 'BUTTON']);
    expect(buttons.every((b) => b.type === 'button')).toBe(true);
    expect(buttons.slice(0, 4).map((b) => b.dataset.dockEdge)).toEqual(['top', 'right', 'bottom', 'left']);
    expect(buttons.slice(0, 4).map((b) => b.className)).toEqual(Array(4).fill('icon-button compact-edge-button'));
    expect(buttons[4]!.className).toBe('icon-button compact-exit-button');
    expect(buttons.every((b) => b.querySelector('svg[aria-hidden="true"]') !== null)).toBe(true);
  });

  test.each(['top', 'right', 'bottom', 'left'] as const)('docked at %s', (edge) => {
    const { group } = showControls(edge);
    for (const button of group.querySelectorAll<HTMLButtonElement>('.compact-edge-button')) {
      const own = button.dataset.dockEdge;
      const docked = own === edge;
      expect(button.disabled).toBe(docked);
      expect(button.getAttribute('aria-pressed')).toBe(docked ? 'true' : 'false');
      expect(button.title).toBe(docked ? `Docked to the ${own} edge` : `Dock to the ${own} edge`);
      expect(button.getAttribute('aria-label')).toBe(`Dock to the ${own} edge`);
    }
  });

  test('an edge button docks to its edge', () => {
    const { group, dockToEdge } = showControls('left');
    group.querySelector<HTMLButtonElement>('[data-dock-edge="top"]')!.click();
    group.querySelector<HTMLButtonElement>('[data-dock-edge="bottom"]')!.click();
    group.querySelector<HTMLButtonElement>('[data-dock-edge="left"]')!.click(); // disabled
    expect(dockToEdge.mock.calls).toEqual([['top'], ['bottom']]);
  });

  test.each(['top', 'left'] as const)('the exit button always reports pressed and leaves the mode (%s)', (edge) => {
    const { group, toggleCompact } = showControls(edge);
    const exit = group.querySelector<HTMLButtonElement>('.compact-exit-button')!;
    expect(exit.getAttribute('aria-pressed')).toBe('true');
    expect(exit.title).toBe('Exit compact mode \u00b7 Ctrl+Alt+C');
    expect(exit.getAttribute('aria-label')).toBe('Exit compact mode');
    expect(exit.disabled).toBe(false);
    exit.click();
    expect(toggleCompact).toHaveBeenCalledTimes(1);
    expect(toggleCompact).toHaveBeenCalledWith();
  });
});

import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, test, vi } from 'vitest';
import { TimePrompt, extendChoices } from './TimePrompt.tsx';
import { useRenderTarget } from '../tests/unit-support/overlayTestDom.ts';

let host: HTMLElement;
useRenderTarget((element) => (host = element));

function show(secondsRemaining = 30) {
  const handlers = { onExtend: vi.fn(), onSkip: vi.fn(), onDismiss: vi.fn() };
  act(() => {
    render(
      <TimePrompt item={{ id: 'item-0-2u361f', label: 'Welcome & context', durationSeconds: 300 }} secondsRemaining={secondsRemaining} {...handlers} />,
      host,
    );
  });
  return handlers;
}

const buttons = () => [...host.querySelectorAll<HTMLButtonElement>('.prompt-actions > button')];

describe('TimePrompt', () => {
  test('extendChoices are 3, 5, 10 and 15 minutes', () => {
    expect(extendChoices).toEqual([3, 5, 10, 15]);
  });

  test.each([
    [30, '30 seconds remaining'],
    [29.01, '30 seconds remaining'],
    [1, '1 seconds remaining'],
    [0.2, '1 seconds remaining'],
    [0, '0 seconds remaining'],
    [-3.5, '0 seconds remaining'],
    [125.5, '126 seconds remaining'],
  ])('counts %s seconds as "%s"', (seconds, text) => {
    show(seconds);
    expect(host.querySelector('#prompt-copy')!.textContent).toBe(text);
  });

  test('is an alert dialog named by the label and described by the countdown', () => {
    show();
    const aside = host.querySelector('aside.time-prompt')!;
    expect(aside.getAttribute('role')).toBe('alertdialog');
    expect(aside.getAttribute('aria-labelledby')).toBe('prompt-title');
    expect(aside.getAttribute('aria-describedby')).toBe('prompt-copy');
    const copy = aside.firstElementChild!;
    expect(copy.matches('div.prompt-copy')).toBe(true);
    expect(copy.querySelector('strong#prompt-title')!.textContent).toBe('Welcome & context');
    expect(copy.querySelector('span#prompt-copy')).not.toBeNull();
    expect(aside.children[1]!.matches('div.prompt-actions')).toBe(true);
  });

  test('offers four extensions, skip and dismiss, in that order, with their key caps', () => {
    show();
    const all = buttons();
    expect(all.map((b) => b.textContent)).toEqual(['+31', '+52', '+103', '+154', 'SkipS', '×']);
    expect(all.map((b) => b.querySelector('kbd')?.textContent ?? null)).toEqual(['1', '2', '3', '4', 'S', null]);
    expect(all.every((b) => b.type === 'button')).toBe(true);
    const dismiss = all[5]!;
    expect(dismiss.className).toBe('prompt-dismiss');
    expect(dismiss.getAttribute('aria-label')).toBe('Dismiss prompt');
    expect(dismiss.textContent).toBe('\u00d7');
  });

  test('each button calls its action', () => {
    const handlers = show();
    const all = buttons();
    all.slice(0, 4).forEach((b) => b.click());
    expect(handlers.onExtend.mock.calls).toEqual([[3], [5], [10], [15]]);
    all[4]!.click();
    expect(handlers.onSkip).toHaveBeenCalledTimes(1);
    expect(handlers.onSkip).toHaveBeenCalledWith();
    all[5]!.click();
    expect(handlers.onDismiss).toHaveBeenCalledTimes(1);
    expect(handlers.onDismiss).toHaveBeenCalledWith();
  });

  test('does not take the focus', () => {
    const before = document.activeElement;
    show();
    expect(document.activeElement).toBe(before);
    expect(host.contains(document.activeElement)).toBe(false);
  });
});

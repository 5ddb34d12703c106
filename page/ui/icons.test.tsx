import { render, type FunctionComponent } from 'preact';
import { describe, expect, it } from 'vitest';
import * as icons from './icons.tsx';
import type { IconProps } from './icons.tsx';

function draw(Icon: FunctionComponent<IconProps>, props: IconProps = {}): SVGSVGElement {
  const host = document.createElement('div');
  render(<Icon {...props} />, host);
  return host.querySelector('svg')!;
}

function shapes(svg: SVGSVGElement): string[] {
  return [...svg.children].map((shape) =>
    shape.tagName === 'path'
      ? `path ${shape.getAttribute('d')}`
      : `${shape.tagName} ${[...shape.attributes].map((a) => `${a.name}=${a.value}`).join(' ')}`,
  );
}

const gear =
  'M19.4 15a1.7 1.7 0 0 0 .3 1.9l.1.1-2.8 2.8-.1-.1a1.7 1.7 0 0 0-1.9-.3 1.7 1.7 0 0 0-1 1.6v.2h-4V21a1.7 1.7 0 0 0-1-1.6 1.7 1.7 0 0 0-1.9.3l-.1.1L4.2 17l.1-.1a1.7 1.7 0 0 0 .3-1.9A1.7 1.7 0 0 0 3 14H2.8v-4H3a1.7 1.7 0 0 0 1.6-1 1.7 1.7 0 0 0-.3-1.9L4.2 7 7 4.2l.1.1a1.7 1.7 0 0 0 1.9.3A1.7 1.7 0 0 0 10 3v-.2h4V3a1.7 1.7 0 0 0 1 1.6 1.7 1.7 0 0 0 1.9-.3l.1-.1L19.8 7l-.1.1a1.7 1.7 0 0 0-.3 1.9 1.7 1.7 0 0 0 1.6 1h.2v4H21a1.7 1.7 0 0 0-1.6 1Z';
const padlockBody = 'rect x=5 y=10 width=14 height=11 rx=2';

describe('icons', () => {
  it.each<[keyof typeof icons, string[]]>([
    ['PlayIcon', ['path m8 5 11 7-11 7Z']],
    ['PauseIcon', ['path M9 5v14M15 5v14']],
    ['RestartIcon', ['path M4.5 9A8 8 0 1 1 4 14', 'path M4.5 4v5h5']],
    ['EditIcon', ['path m4 16-.8 4 4-.8L18.5 7.9l-3.4-3.4Z', 'path m13.8 5.8 3.4 3.4']],
    ['SettingsIcon', ['circle cx=12 cy=12 r=3', `path ${gear}`]],
    ['BellIcon', ['path M18 8a6 6 0 0 0-12 0c0 7-3 7-3 9h18c0-2-3-2-3-9', 'path M10 21h4']],
    ['LockIcon', [padlockBody, 'path M8 10V7a4 4 0 0 1 8 0v3']],
    ['UnlockIcon', [padlockBody, 'path M8 10V7a4 4 0 0 1 7.4-2']],
    ['CloseIcon', ['path m6 6 12 12M18 6 6 18']],
    ['EnterCompactIcon', ['path M3 8h5V3M21 8h-5V3M3 16h5v5M21 16h-5v5']],
    ['ExitCompactIcon', ['path M9 4H4v5M15 4h5v5M9 20H4v-5M15 20h5v-5']],
    ['DockArrowIcon', ['path M12 19V5M6.5 10.5 12 5l5.5 5.5']],
  ])('%s draws its shapes on the hidden base', (name, expected) => {
    const svg = draw(icons[name] as FunctionComponent<IconProps>);
    expect(shapes(svg)).toEqual(expected);
    expect(Object.fromEntries([...svg.attributes].map((a) => [a.name, a.value]))).toEqual({
      viewBox: '0 0 24 24',
      'aria-hidden': 'true',
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': '1.8',
      'stroke-linecap': 'round',
      'stroke-linejoin': 'round',
    });
  });

  it('lets given attributes replace the defaults and add to them', () => {
    const svg = draw(icons.CloseIcon, { 'stroke-width': '2.5', class: 'wide' });
    expect(svg.getAttribute('stroke-width')).toBe('2.5');
    expect(svg.getAttribute('class')).toBe('wide');
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    expect(svg.hasAttribute('width')).toBe(false);
  });
});

import { afterEach, describe, expect, it, vi } from 'vitest';
import { accentTheme, applyAccent, useAccent } from './accent.ts';
import { mount } from '../tests/unit-support/overlayTestDom.ts';

describe('accentTheme', () => {
  it.each([
    ['#d8f26b', '216 242 107', '#15160f'], // brightness 218.836
    ['#919191', '145 145 145', '#15160f'], // exactly 145
    ['#909090', '144 144 144', '#f7f7f2'], // 144
    ['#FF0000', '255 0 0', '#f7f7f2'], // upper case accepted, 76.245
    ['#00ff00', '0 255 0', '#15160f'], // 149.685
    ['#abc', '216 242 107', '#15160f'], // three digits: the default accent
    ['red', '216 242 107', '#15160f'],
    ['', '216 242 107', '#15160f'],
    ['#d8f26b ', '216 242 107', '#15160f'],
    [' #000000', '216 242 107', '#15160f'],
    ['#000000', '0 0 0', '#f7f7f2'],
  ])('%j gives channels %s and contrast %s', (colour, channels, contrast) => {
    expect(accentTheme(colour)).toEqual({ channels, contrast });
  });
});

describe('applyAccent', () => {
  const style = document.documentElement.style;
  afterEach(() => {
    style.removeProperty('--configured-accent-rgb');
    style.removeProperty('--configured-accent-contrast');
    vi.restoreAllMocks();
  });

  it('sets both properties inline on the root and its undo removes them', () => {
    const undo = applyAccent('#FF0000');
    expect(style.getPropertyValue('--configured-accent-rgb')).toBe('255 0 0');
    expect(style.getPropertyValue('--configured-accent-contrast')).toBe('#f7f7f2');
    undo();
    expect(style.getPropertyValue('--configured-accent-rgb')).toBe('');
    expect(style.getPropertyValue('--configured-accent-contrast')).toBe('');
  });

  it('removes the previous properties before it sets the new ones, and on unmount', () => {
    const log: string[] = [];
    const set = style.setProperty.bind(style);
    const remove = style.removeProperty.bind(style);
    vi.spyOn(style, 'setProperty').mockImplementation((name, value) => {
      log.push(`set ${name} ${value}`);
      set(name, value);
    });
    vi.spyOn(style, 'removeProperty').mockImplementation((name) => {
      log.push(`remove ${name}`);
      return remove(name);
    });
    function Accent({ colour }: { colour: string }) {
      useAccent(colour);
      return null;
    }
    const view = mount(<Accent colour="#d8f26b" />);
    view.rerender(<Accent colour="#d8f26b" />);
    view.rerender(<Accent colour="#909090" />);
    view.unmount();
    expect(log).toEqual([
      'set --configured-accent-rgb 216 242 107',
      'set --configured-accent-contrast #15160f',
      'remove --configured-accent-rgb',
      'remove --configured-accent-contrast',
      'set --configured-accent-rgb 144 144 144',
      'set --configured-accent-contrast #f7f7f2',
      'remove --configured-accent-rgb',
      'remove --configured-accent-contrast',
    ]);
  });
});

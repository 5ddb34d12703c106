import { useRef, useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, test, vi, type Mock } from 'vitest';
import { defaultSettings, type HudSettings } from '../engine/settings.ts';
import { BellIcon, LockIcon, UnlockIcon } from './icons.tsx';
import { choose, click, find, mount, typeInto, unmountAfterEach, type Mounted } from '../tests/unit-support/overlayTestDom.ts';
import { SettingsPanel } from './SettingsPanel.tsx';

let mounted: Mounted | undefined;
unmountAfterEach();
afterEach(() => {
  vi.restoreAllMocks();
});

/** A record as loaded from storage, with a member the table does not know. */
const stored: HudSettings = { ...defaultSettings, further: 'kept' };

interface Handlers {
  onChange: Mock<(settings: HudSettings) => void>;
  onResetAppearance: Mock<() => void>;
  onResetAll: Mock<() => void>;
  onClose: Mock<() => void>;
}

/** The panel as the shell holds it: every change is applied to the latest settings and replaces them. */
function Holder({ initial, customCssPath, handlers }: { initial: HudSettings; customCssPath: string; handlers: Handlers }) {
  const [settings, setSettings] = useState(initial);
  const latest = useRef(initial);
  return (
    <SettingsPanel
      settings={settings}
      customCssPath={customCssPath}
      onChange={(update) => {
        const next = update(latest.current);
        latest.current = next;
        handlers.onChange(next);
        setSettings(next);
      }}
      onResetAppearance={handlers.onResetAppearance}
      onResetAll={handlers.onResetAll}
      onClose={handlers.onClose}
    />
  );
}

function open(initial: HudSettings = stored, customCssPath = '') {
  const handlers: Handlers = { onChange: vi.fn(), onResetAppearance: vi.fn(), onResetAll: vi.fn(), onClose: vi.fn() };
  mounted = mount(<Holder initial={initial} customCssPath={customCssPath} handlers={handlers} />);
  const root = mounted.root;
  const rows = [...root.querySelectorAll<HTMLElement>('.settings-grid > *')];
  const lastStored = (): HudSettings => handlers.onChange.mock.lastCall![0];
  return { root, rows, handlers, lastStored };
}

function iconMarkup(icon: preact.ComponentChild): string {
  const probe = mount(icon);
  const markup = probe.root.innerHTML;
  probe.unmount();
  return markup;
}

const labelText = (row: Element) => find(row, '.setting-label').textContent;

describe('SettingsPanel markup', () => {
  test('is a labelled modal dialog with a close button', () => {
    const { root, handlers } = open();
    const dialog = find(root, 'section');
    expect(dialog.className).toBe('surface-overlay settings-overlay');
    expect(dialog.getAttribute('role')).toBe('dialog');
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.getAttribute('aria-labelledby')).toBe('settings-title');
    expect(find(dialog, '.overlay-header p.eyebrow').textContent).toBe('HUD settings');
    expect(find(dialog, 'h2#settings-title').textContent).toBe('Position & behavior');
    const close = find<HTMLButtonElement>(dialog, '.overlay-header button.icon-button');
    expect([close.type, close.getAttribute('aria-label'), close.hasAttribute('title')]).toEqual(['button', 'Close settings', false]);
    click(close);
    expect(handlers.onClose).toHaveBeenCalledTimes(1);
  });

  test('does not take the focus', () => {
    const before = document.createElement('button');
    document.body.append(before);
    before.focus();
    open();
    expect(document.activeElement).toBe(before);
    before.remove();
  });

  test('holds the ten controls in order with their texts', () => {
    const { rows } = open();
    expect(rows.map((row) => `${row.tagName.toLowerCase()}.${row.className}`)).toEqual([
      'fieldset.',
      'label.setting-row size-setting',
      'label.setting-row',
      'label.setting-row toggle-row',
      'button.setting-row lock-setting',
      'label.setting-row toggle-row compact-setting',
      'label.setting-row size-setting',
      'label.setting-row toggle-row compact-setting',
      'label.setting-row toggle-row compact-setting',
      'label.setting-row color-setting',
    ]);
    expect(find(rows[0], 'legend').textContent).toBe('Dock edge');
    expect(rows.slice(1).map(labelText)).toEqual([
      'Edge marginDistance from the screen edge',
      ' Remaining-time prompt',
      'Keep above other windows',
      ' Editing lock',
      'Compact modeToggle with Ctrl+Alt+C',
      'Compact label lengthCharacters before three dots',
      'Total passed timeShow in Compact Mode',
      'Total remaining timeShow in Compact Mode',
      'Accent colorTimeline, playhead, and controls',
    ]);
    for (const index of [1, 5, 6, 7, 8, 9]) {
      expect(rows[index].querySelector('.setting-label > span > small')).not.toBeNull();
    }
    expect(find(rows[2], '.setting-label').innerHTML.startsWith(iconMarkup(<BellIcon />))).toBe(true);
    expect([...rows[2].querySelectorAll('option')].map((o) => [o.value, o.textContent])).toEqual([
      ['0', 'Off'],
      ['10', '10 seconds'],
      ['15', '15 seconds'],
      ['30', '30 seconds'],
      ['60', '1 minute'],
    ]);
    const numberControls = [rows[1], rows[6]].map((row) => {
      const input = find<HTMLInputElement>(row, '.number-control input');
      return [input.type, input.min, input.max, input.step, find(row, '.number-control i').textContent];
    });
    expect(numberControls).toEqual([
      ['number', '-100', '400', '1', 'px'],
      ['number', '4', '40', '1', 'chars'],
    ]);
    const colour = find<HTMLInputElement>(rows[9], '.color-control input');
    expect([colour.type, colour.getAttribute('aria-label')]).toEqual(['color', 'Accent color']);
    for (const index of [3, 5, 7, 8]) expect(find<HTMLInputElement>(rows[index], 'input').type).toBe('checkbox');
  });

  test('shows the stored values', () => {
    const { rows } = open({ ...stored, edge: 'left', edgeMargin: -20, warningSeconds: 60, alwaysOnTop: false, compactShowElapsed: true, compactLabelChars: 22 });
    expect([...rows[0].querySelectorAll('button')].map((b) => [b.textContent, b.className, b.getAttribute('aria-pressed')])).toEqual([
      ['top', 'choice', 'false'],
      ['bottom', 'choice', 'false'],
      ['left', 'choice active', 'true'],
      ['right', 'choice', 'false'],
    ]);
    expect(find<HTMLInputElement>(rows[1], 'input').value).toBe('-20');
    expect(find<HTMLSelectElement>(rows[2], 'select').value).toBe('60');
    expect([3, 5, 7, 8].map((i) => find<HTMLInputElement>(rows[i], 'input').checked)).toEqual([false, false, true, false]);
    expect(find<HTMLInputElement>(rows[6], 'input').value).toBe('22');
    expect(find<HTMLInputElement>(rows[9], 'input').value).toBe('#d8f26b');
    expect(find(rows[9], 'code').textContent).toBe('#D8F26B');
  });

  test('an edge other than the four shows no edge as chosen', () => {
    const { rows } = open({ ...stored, edge: 'middle' as HudSettings['edge'] });
    expect(rows[0].querySelectorAll('.active, [aria-pressed="true"]')).toHaveLength(0);
  });

  test.each([
    [false, 'Unlocked', <UnlockIcon />],
    [true, 'Locked', <LockIcon />],
  ])('the lock row with locked %s reads %s with its padlock', (locked, word, icon) => {
    const { rows } = open({ ...stored, locked });
    const row = rows[4] as HTMLButtonElement;
    expect(row.type).toBe('button');
    expect(row.getAttribute('aria-pressed')).toBe(String(locked));
    expect(find(row, '.setting-label').innerHTML).toBe(`${iconMarkup(icon)} Editing lock`);
    expect(row.lastElementChild!.textContent).toBe(word);
  });

  test('a stored prompt threshold that matches no option shows "Off" and stays stored', () => {
    const { rows, handlers } = open({ ...stored, warningSeconds: 45 });
    const select = find<HTMLSelectElement>(rows[2], 'select');
    expect(select.value).toBe('0');
    expect(select.selectedOptions[0].textContent).toBe('Off');
    expect(handlers.onChange).not.toHaveBeenCalled();
  });

  test.each([
    ['', 'Available in the desktop app'],
    ['C:\\Users\\me\\AppData\\Roaming\\app.lumivane.desktop\\custom.css', 'C:\\Users\\me\\AppData\\Roaming\\app.lumivane.desktop\\custom.css'],
  ])('the stylesheet note for the path "%s"', (path, shown) => {
    const { root } = open(stored, path);
    const note = find(root, '.css-note');
    expect(find(note, 'span').textContent).toBe('Custom CSS loads on startup and hot reloads');
    expect(find(note, 'code').textContent).toBe(shown);
  });

  test('the shortcut sheet starts closed and lists the sixteen entries', () => {
    const { root } = open();
    const sheet = find<HTMLDetailsElement>(root, 'details.shortcut-sheet');
    expect(sheet.open).toBe(false);
    expect(find(sheet, 'summary').textContent).toBe('Keyboard shortcuts Show cheat sheet');
    expect(find(sheet, 'summary span').textContent).toBe('Show cheat sheet');
    const entries = [...sheet.querySelectorAll('.shortcut-grid > span')];
    expect(entries.map((entry) => [find(entry, 'kbd').textContent, entry.textContent])).toEqual([
      ['Space', 'Space Play / pause'],
      ['Ctrl R', 'Ctrl R Stop & restart'],
      ['+ / \u2212', '+ / \u2212 Adjust 1 minute'],
      ['Arrows', 'Arrows Select item'],
      ['Enter', 'Enter Edit item'],
      ['Delete', 'Delete Remove item'],
      ['Ctrl N', 'Ctrl N New item'],
      ['Ctrl D', 'Ctrl D Duplicate item'],
      ['Ctrl \u2191/\u2193', 'Ctrl \u2191/\u2193 Reorder item'],
      ['S', 'S Skip current'],
      ['Ctrl E', 'Ctrl E Edit agenda'],
      ['Ctrl L', 'Ctrl L Focus timeline'],
      ['Alt Shift Arrow', 'Alt Shift Arrow Dock edge'],
      ['Ctrl K', 'Ctrl K Toggle lock'],
      ['Ctrl Alt C', 'Ctrl Alt C Compact mode'],
      ['Esc', 'Esc Close / clear focus'],
    ]);
  });

  test('the reset section holds its title, note and two buttons', () => {
    const { root } = open();
    const section = find(root, 'section.reset-settings');
    expect(section.getAttribute('aria-labelledby')).toBe('reset-settings-title');
    expect(find(section, 'strong#reset-settings-title').textContent).toBe('Reset settings');
    expect(find(section, 'div > span').textContent).toBe('Your agenda is never removed.');
    expect([...section.querySelectorAll<HTMLButtonElement>('.reset-actions button')].map((b) => [b.type, b.className, b.textContent])).toEqual([
      ['button', '', 'Reset appearance & layout'],
      ['button', 'reset-all-button', 'Reset all settings'],
    ]);
  });
});

describe('SettingsPanel changes', () => {
  /** Each control, what it does, and the one member it must replace. */
  const changes: Array<[string, (rows: HTMLElement[]) => void, Partial<HudSettings>]> = [
    ['the bottom edge button', (rows) => click(rows[0].querySelectorAll('button')[1]), { edge: 'bottom' }],
    ['the edge button already chosen', (rows) => click(rows[0].querySelectorAll('button')[0]), { edge: 'top' }],
    ['the margin field', (rows) => typeInto(find(rows[1], 'input'), '25'), { edgeMargin: 25 }],
    ['"1 minute"', (rows) => choose(find(rows[2], 'select'), '60'), { warningSeconds: 60 }],
    ['"Off"', (rows) => choose(find(rows[2], 'select'), '0'), { warningSeconds: 0 }],
    ['the always-on-top box', (rows) => click(find(rows[3], 'input')), { alwaysOnTop: false }],
    ['the lock row', (rows) => click(rows[4]), { locked: true }],
    ['the compact box', (rows) => click(find(rows[5], 'input')), { compactMode: true }],
    ['the label length field', (rows) => typeInto(find(rows[6], 'input'), '20'), { compactLabelChars: 20 }],
    ['the passed-time box', (rows) => click(find(rows[7], 'input')), { compactShowElapsed: true }],
    ['the remaining-time box', (rows) => click(find(rows[8], 'input')), { compactShowRemaining: true }],
    ['the colour field', (rows) => typeInto(find(rows[9], 'input'), '#1a2b3c'), { accentColor: '#1a2b3c' }],
  ];

  test.each(changes)('%s hands over a copy of the whole record with one member replaced', (_name, act, replaced) => {
    const original = { ...stored };
    const { rows, handlers } = open(original);
    act(rows);
    expect(handlers.onChange).toHaveBeenCalledTimes(1);
    const next: HudSettings = handlers.onChange.mock.calls[0][0];
    expect(next).not.toBe(original);
    expect(next).toEqual({ ...stored, ...replaced });
    expect(Object.keys(next)).toEqual(Object.keys(stored));
    expect(original).toEqual(stored);
  });

  test('a further member rides along through a series of changes', () => {
    const { rows, lastStored } = open();
    click(rows[4]);
    typeInto(find(rows[1], 'input'), '12');
    click(rows[0].querySelectorAll('button')[3]);
    expect(lastStored()).toEqual({ ...stored, locked: true, edgeMargin: 12, edge: 'right' });
  });

  test.each([
    ['', 0, '0'],
    ['500', 400, '400'],
    ['-150', -100, '-100'],
    ['12.5', 13, '13'],
    ['-2.5', -2, '-2'],
    ['-', 0, '0'],
    ['0', 0, '0'],
    ['37', 37, '37'],
  ])('the margin field holding "%s" stores %i and shows %s', (typed, value, shown) => {
    const { rows, lastStored } = open({ ...stored, edgeMargin: 50 });
    const field = find<HTMLInputElement>(rows[1], 'input');
    typeInto(field, typed);
    expect(lastStored().edgeMargin).toBe(value);
    expect(field.value).toBe(shown);
  });

  test.each([
    ['', 4, '4'],
    ['0', 4, '4'],
    ['2', 4, '4'],
    ['3', 4, '4'],
    ['41', 40, '40'],
    ['5.5', 6, '6'],
    ['-', 4, '4'],
    ['18', 18, '18'],
  ])('the label length field holding "%s" stores %i and shows %s', (typed, value, shown) => {
    const { rows, lastStored } = open();
    const field = find<HTMLInputElement>(rows[6], 'input');
    typeInto(field, typed);
    expect(lastStored().compactLabelChars).toBe(value);
    expect(field.value).toBe(shown);
  });

  test('a clamped value replaces the typed text even when the stored value stays the same', () => {
    const { rows, handlers } = open({ ...stored, compactLabelChars: 4 });
    const field = find<HTMLInputElement>(rows[6], 'input');
    typeInto(field, '2');
    expect(handlers.onChange.mock.lastCall![0].compactLabelChars).toBe(4);
    expect(field.value).toBe('4');
  });

  /**
   * One keystroke of typing: the field's value as the browser reports it
   * after the key ("12." reads "12", a lone "-" reads ""), then input.
   */
  const keystroke = (field: HTMLInputElement, reported: string) =>
    act(() => {
      field.value = reported;
      field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
    });
  const commits: Record<string, (field: HTMLInputElement) => void> = {
    Enter: (field) => act(() => void field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))),
    'leaving the field': (field) => act(() => void field.dispatchEvent(new FocusEvent('blur'))),
    'the change that follows': (field) => act(() => void field.dispatchEvent(new Event('change', { bubbles: true }))),
  };
  const numberRows = { margin: 1, 'label length': 6 } as const;

  test.each([
    // field, the values reported after each key, stored after each key, commit, stored and shown after it
    ['margin', ['1', '12', '12', '12.5'], [1, 12, 12, 12], 'Enter', 13],
    ['margin', ['', '-2', '-2', '-2.5'], [50, -2, -2, -2], 'leaving the field', -2],
    ['margin', ['', '-4', '-40'], [50, -4, -40], 'Enter', -40],
    ['margin', ['5', '50', '500'], [5, 50, 50], 'the change that follows', 400],
    ['margin', [''], [50], 'leaving the field', 0],
    ['margin', ['5', '5', '5.5'], [5, 5, 5], 'Enter', 6],
    ['label length', ['2', '25'], [14, 25], 'Enter', 25],
    ['label length', ['3', '39'], [14, 39], 'leaving the field', 39],
    ['label length', ['5', '5', '5.5'], [5, 5, 5], 'leaving the field', 6],
    ['label length', ['2'], [14], 'Enter', 4],
    ['label length', [''], [14], 'the change that follows', 4],
  ] as const)(
    'typing into the %s field key by key (%j) keeps the text, stores %j, and %s commits %i',
    (name, reported, storedAfter, commitWay, committed) => {
      const initial = { ...stored, edgeMargin: 50 };
      const { rows, handlers } = open(initial);
      const member = name === 'margin' ? 'edgeMargin' : 'compactLabelChars';
      const field = find<HTMLInputElement>(rows[numberRows[name]], 'input');
      const current = () => (handlers.onChange.mock.lastCall?.[0] ?? initial)[member];
      const seen = reported.map((value) => {
        keystroke(field, value);
        expect(field.value).toBe(value);
        return current();
      });
      expect(seen).toEqual(storedAfter);
      commits[commitWay]!(field);
      expect(current()).toBe(committed);
      expect(field.value).toBe(String(committed));
    },
  );

  test.each([
    ['a paste', (field: HTMLInputElement) => field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }))],
    ['a step of the arrows', (field: HTMLInputElement) => field.dispatchEvent(new Event('input', { bubbles: true }))],
  ])('%s is a complete value, committed at once', (_way, send) => {
    const { rows, lastStored } = open();
    const field = find<HTMLInputElement>(rows[1], 'input');
    act(() => {
      field.value = '12.5';
      send(field);
    });
    expect(lastStored().edgeMargin).toBe(13);
    expect(field.value).toBe('13');
  });

  test('closing the panel commits what was typed', () => {
    const { rows, handlers, lastStored } = open();
    const field = find<HTMLInputElement>(rows[1], 'input');
    keystroke(field, '500');
    expect(handlers.onChange).not.toHaveBeenCalled();
    mounted!.unmount();
    expect(lastStored().edgeMargin).toBe(400);
  });

  test('leaving a field that was not typed into stores nothing', () => {
    const { rows, handlers } = open();
    commits['leaving the field']!(find<HTMLInputElement>(rows[1], 'input'));
    expect(handlers.onChange).not.toHaveBeenCalled();
  });

  test('a picked colour is stored in lower case and shown in upper case', () => {
    const { rows, lastStored } = open();
    const field = find<HTMLInputElement>(rows[9], 'input');
    typeInto(field, '#A1B2C3');
    expect(lastStored().accentColor).toBe('#a1b2c3');
    expect(find(rows[9], 'code').textContent).toBe('#A1B2C3');
    typeInto(field, '#0f0e0d');
    expect(lastStored().accentColor).toBe('#0f0e0d');
    expect(find(rows[9], 'code').textContent).toBe('#0F0E0D');
  });

  test('the panel shows the new values after a change', () => {
    const { rows } = open();
    click(rows[4]);
    expect(rows[4].getAttribute('aria-pressed')).toBe('true');
    expect(rows[4].lastElementChild!.textContent).toBe('Locked');
    click(rows[0].querySelectorAll('button')[2]);
    expect(find(rows[0], '.active').textContent).toBe('left');
  });
});

describe('SettingsPanel resets', () => {
  test('"Reset appearance & layout" resets at once without asking', () => {
    const confirm = vi.spyOn(window, 'confirm');
    const { root, handlers } = open();
    click(find(root, '.reset-actions button:first-child'));
    expect(handlers.onResetAppearance).toHaveBeenCalledTimes(1);
    expect(confirm).not.toHaveBeenCalled();
    expect(handlers.onResetAll).not.toHaveBeenCalled();
  });

  test.each([
    [true, 1],
    [false, 0],
  ])('"Reset all settings" asks first; answered %s it resets %i times', (answer, resets) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(answer);
    const { root, handlers } = open();
    click(find(root, '.reset-all-button'));
    expect(confirm.mock.calls).toEqual([['Reset every Lumivane setting to its default value? Your agenda will be kept.']]);
    expect(handlers.onResetAll).toHaveBeenCalledTimes(resets);
    expect(handlers.onChange).not.toHaveBeenCalled();
    expect(handlers.onResetAppearance).not.toHaveBeenCalled();
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseAgenda } from './agenda.ts';
import { edgeMarginRange } from './limits.ts';
import { agendaStorageKey, defaultAgendaText, openPageStorage, type PageStorage } from './storage.ts';
import { defaultSettings, dockEdges, settingsStorageKey, settingsVersion, type HudSettings } from './settings.ts';

const defaultsText =
  '{"edge":"top","edgeMargin":0,"alwaysOnTop":true,"locked":false,"warningSeconds":30,"compactMode":false,' +
  '"compactLabelChars":14,"compactShowElapsed":false,"compactShowRemaining":false,"accentColor":"#d8f26b","_version":8}';

// Each test is a page start of its own.
let storage: PageStorage;
const loadAgendaText = () => storage.loadAgendaText();
const saveAgendaText = (text: string) => storage.saveAgendaText(text);
const loadSettings = () => storage.loadSettings();
const saveSettings = (settings: HudSettings) => storage.saveSettings(settings);

beforeEach(() => {
  localStorage.clear();
  storage = openPageStorage();
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('constants', () => {
  it('has the keys, edges, version and margin floor', () => {
    expect([agendaStorageKey, settingsStorageKey]).toEqual(['lumivane.agenda', 'lumivane.settings']);
    expect(dockEdges).toEqual(['top', 'bottom', 'left', 'right']);
    expect([settingsVersion, edgeMarginRange.min]).toEqual([8, -100]);
  });

  it('has the four-line default agenda without a final line feed', () => {
    expect(defaultAgendaText).toBe('Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m');
    expect(parseAgenda(defaultAgendaText).map((item) => item.id)).toEqual([
      'item-0-2u361f', 'item-1-mkebj7', 'item-2-1yadgbb', 'item-3-c7fgxb',
    ]);
  });
});

describe('agenda text', () => {
  it.each<[string, string | null, string]>([
    ['nothing stored: the default agenda', null, defaultAgendaText],
    ['a stored empty text stays empty', '', ''],
    ['stored exactly as held', '  A 5m\r\n\nB 1m  \n', '  A 5m\r\n\nB 1m  \n'],
  ])('%s', (_name, stored, loaded) => {
    if (stored !== null) localStorage.setItem(agendaStorageKey, stored);
    expect(loadAgendaText()).toBe(loaded);
  });

  it('saves the text unchanged', () => {
    expect(saveAgendaText('X 1m\n')).toBe(true);
    expect(localStorage.getItem(agendaStorageKey)).toBe('X 1m\n');
  });

  it('first start: both keys are written with the defaults', () => {
    saveAgendaText(loadAgendaText());
    saveSettings(loadSettings());
    expect(localStorage.getItem(agendaStorageKey)).toBe(defaultAgendaText);
    expect(localStorage.getItem(settingsStorageKey)).toBe(defaultsText);
  });
});

describe('loadSettings', () => {
  const withDefaults = (members: Partial<HudSettings> & Record<string, unknown>) => ({ ...defaultSettings, ...members });

  it.each<[string, string | null, Record<string, unknown>]>([
    ['nothing stored', null, { ...defaultSettings }],
    ['edgeMargin above the range', '{"edgeMargin":512.7}', withDefaults({ edgeMargin: 400 })],
    ['edgeMargin below the range', '{"edgeMargin":-250}', withDefaults({ edgeMargin: -100 })],
    ['edgeMargin half, negative', '{"edgeMargin":-3.5}', withDefaults({ edgeMargin: -3 })],
    ['edgeMargin half, positive', '{"edgeMargin":12.5}', withDefaults({ edgeMargin: 13 })],
    ['edgeMargin -0.2', '{"edgeMargin":-0.2}', withDefaults({ edgeMargin: 0 })],
    ['edgeMargin as text', '{"edgeMargin":"20"}', withDefaults({ edgeMargin: 0 })],
    ['edgeMargin null', '{"edgeMargin":null}', withDefaults({ edgeMargin: 0 })],
    ['edgeMargin not finite', '{"edgeMargin":1e999}', withDefaults({ edgeMargin: 0 })],
    ['accentColor in capitals', '{"accentColor":"#ABCDEF"}', withDefaults({ accentColor: '#abcdef' })],
    ['accentColor a name', '{"accentColor":"red"}', withDefaults({ accentColor: '#d8f26b' })],
    ['accentColor three digits', '{"accentColor":"#abc"}', withDefaults({ accentColor: '#d8f26b' })],
    ['accentColor with a line feed', '{"accentColor":"#abcdef\\n"}', withDefaults({ accentColor: '#d8f26b' })],
    ['accentColor a number', '{"accentColor":11259375}', withDefaults({ accentColor: '#d8f26b' })],
    ['text that is not JSON', '{edge: left', { ...defaultSettings }],
    ['JSON null', 'null', { ...defaultSettings }],
    ['a JSON number', '42', { ...defaultSettings }],
    ['a JSON text', '"top"', { ...defaultSettings }],
    ['JSON true', 'true', { ...defaultSettings }],
    ['a JSON array', '[1,2]', { ...defaultSettings }],
    ['missing members take defaults', '{"edge":"left","locked":true}', withDefaults({ edge: 'left', locked: true })],
    ['old members and the version go', '{"horizontalHeight":80,"verticalWidth":300,"_version":3}', { ...defaultSettings }],
    [
      'other members are taken as stored',
      '{"edge":"middle","warningSeconds":"x","compactLabelChars":99}',
      withDefaults({ edge: 'middle' as never, warningSeconds: 'x' as never, compactLabelChars: 99 }),
    ],
    [
      'flags that are not booleans take their defaults',
      '{"alwaysOnTop":"false","locked":"yes","compactMode":0,"compactShowElapsed":1,"compactShowRemaining":null}',
      { ...defaultSettings },
    ],
    ['a flag as 1', '{"locked":1}', { ...defaultSettings }],
    ['a flag as an object', '{"compactMode":{"on":true}}', { ...defaultSettings }],
    [
      'flags that are booleans are kept',
      '{"alwaysOnTop":false,"locked":true,"compactMode":true,"compactShowElapsed":true,"compactShowRemaining":true}',
      withDefaults({ alwaysOnTop: false, locked: true, compactMode: true, compactShowElapsed: true, compactShowRemaining: true }),
    ],
    ['a further member is kept', '{"zeta":{"a":[1]},"edge":"right"}', withDefaults({ edge: 'right', zeta: { a: [1] } })],
  ])('%s', (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(settingsStorageKey, stored);
    const loaded = loadSettings();
    expect(loaded).toEqual(expected);
    expect(Object.keys(loaded)).toEqual(Object.keys(expected));
  });

  it('puts further members after the known ones, in their stored order', () => {
    localStorage.setItem(settingsStorageKey, '{"zeta":1,"_version":2,"alpha":2,"edge":"left"}');
    expect(Object.keys(loadSettings())).toEqual([...Object.keys(defaultSettings), 'zeta', 'alpha']);
  });
});

describe('saveSettings', () => {
  it.each<[string, HudSettings, string]>([
    ['the defaults', defaultSettings, defaultsText],
    [
      'further members after the known ones, the version last',
      { zeta: { a: 1 }, ...defaultSettings, edge: 'left', _version: 3, alpha: 'x' },
      defaultsText.replace('"top"', '"left"').replace('"_version":8', '"zeta":{"a":1},"alpha":"x","_version":8'),
    ],
    [
      'an integer-like member name keeps its place',
      { ...defaultSettings, beta: true, 7: 'seven' },
      defaultsText.replace('"_version":8', '"7":"seven","beta":true,"_version":8'),
    ],
  ])('writes %s', (_name, settings, text) => {
    expect(saveSettings(settings)).toBe(true);
    expect(localStorage.getItem(settingsStorageKey)).toBe(text);
  });

  it.each([
    ['an integer-like name after a word', '{"beta":true,"7":"seven","edge":"left"}', '"beta":true,"7":"seven"'],
    ['integer-like names out of numeric order', '{"20":1,"zeta":2,"3":3}', '"20":1,"zeta":2,"3":3'],
    ['a name given twice keeps its first place', '{"b":1,"2":0,"b":3}', '"b":3,"2":0'],
    ['names inside values are not members', '{"z":{"1":{"y":2}},"x":["1"],"0":"a:b"}', '"z":{"1":{"y":2}},"x":["1"],"0":"a:b"'],
  ])('writes loaded further members in their stored order: %s', (_name, stored, further) => {
    localStorage.setItem(settingsStorageKey, stored);
    const loaded = loadSettings();
    saveSettings({ ...loaded, locked: true });
    const text = localStorage.getItem(settingsStorageKey) ?? '';
    expect(text.slice(text.indexOf('"#'))).toBe(`"#d8f26b",${further},"_version":8}`);
  });

  it('rewrites any stored version as 8 and drops the old members', () => {
    localStorage.setItem(settingsStorageKey, '{"_version":3,"horizontalHeight":90,"verticalWidth":300,"edgeMargin":5}');
    saveSettings(loadSettings());
    expect(localStorage.getItem(settingsStorageKey)).toBe(defaultsText.replace('"edgeMargin":0', '"edgeMargin":5'));
  });

  it('replaces stored text that was not JSON with the defaults', () => {
    localStorage.setItem(settingsStorageKey, 'garbage');
    saveSettings(loadSettings());
    expect(localStorage.getItem(settingsStorageKey)).toBe(defaultsText);
  });

  it('carries a further member through a change and a save', () => {
    localStorage.setItem(settingsStorageKey, '{"theme":"dusk","edge":"bottom"}');
    const changed = { ...loadSettings(), locked: true };
    saveSettings(changed);
    expect(JSON.parse(localStorage.getItem(settingsStorageKey) ?? '')).toMatchObject({ theme: 'dusk', locked: true, _version: 8 });
    expect(Object.keys(loadSettings()).at(-1)).toBe('theme');
  });
});

describe('when local storage fails', () => {
  const denied = () => {
    throw new DOMException('The operation is insecure.', 'SecurityError');
  };
  const full = () => {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  };

  it.each([
    ['reading throws', () => vi.spyOn(Storage.prototype, 'getItem').mockImplementation(denied)],
    ['the storage itself is refused', () => vi.spyOn(window, 'localStorage', 'get').mockImplementation(denied)],
  ])('%s: the defaults are used and the unread values are not written over', (_name, breakStorage) => {
    localStorage.setItem(agendaStorageKey, 'Mine 5m');
    localStorage.setItem(settingsStorageKey, '{"edge":"left"}');
    const broken = breakStorage();
    expect(loadAgendaText()).toBe(defaultAgendaText);
    expect(loadSettings()).toEqual(defaultSettings);
    saveAgendaText(defaultAgendaText);
    saveSettings({ ...defaultSettings });
    broken.mockRestore();
    expect(localStorage.getItem(agendaStorageKey)).toBe('Mine 5m');
    expect(localStorage.getItem(settingsStorageKey)).toBe('{"edge":"left"}');
  });

  it('after a failed read, a real change is written', () => {
    localStorage.setItem(agendaStorageKey, 'Mine 5m');
    const broken = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(denied);
    const agenda = loadAgendaText();
    const settings = loadSettings();
    broken.mockRestore();
    expect(saveAgendaText(`${agenda}\nMore 1m`)).toBe(true);
    expect(saveSettings({ ...settings, locked: true })).toBe(true);
    expect(localStorage.getItem(agendaStorageKey)).toBe(`${defaultAgendaText}\nMore 1m`);
    expect(JSON.parse(localStorage.getItem(settingsStorageKey) ?? '').locked).toBe(true);
  });

  it('a full storage refuses the write, keeps the stored value and throws nothing', () => {
    localStorage.setItem(agendaStorageKey, 'Old 5m');
    localStorage.setItem(settingsStorageKey, defaultsText);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(full);
    expect(saveAgendaText('New 5m')).toBe(false);
    expect(saveSettings({ ...defaultSettings, locked: true })).toBe(false);
    vi.restoreAllMocks();
    expect(localStorage.getItem(agendaStorageKey)).toBe('Old 5m');
    expect(localStorage.getItem(settingsStorageKey)).toBe(defaultsText);
    expect(saveAgendaText('New 5m')).toBe(true);
  });
});

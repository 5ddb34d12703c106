import { describe, expect, it } from 'vitest';
import { defaultSettings, resetAppearanceSettings, type HudSettings } from './settings.ts';

describe('defaultSettings', () => {
  it('cannot change the default settings in place', () => {
    expect(Object.isFrozen(defaultSettings)).toBe(true);
  });
});

describe('resetAppearanceSettings', () => {
  const custom: HudSettings = {
    edge: 'left',
    edgeMargin: 40,
    alwaysOnTop: false,
    locked: true,
    warningSeconds: 60,
    compactMode: true,
    compactLabelChars: 30,
    compactShowElapsed: true,
    compactShowRemaining: true,
    accentColor: '#123456',
    extra: 'kept',
  };

  it('resets look and placement and keeps the rest in a new record', () => {
    const reset = resetAppearanceSettings(custom);
    expect(reset).toEqual({ ...defaultSettings, alwaysOnTop: false, locked: true, warningSeconds: 60, extra: 'kept' });
    expect(Object.keys(reset)).toEqual(Object.keys(custom));
    expect(reset).not.toBe(custom);
    expect(custom.edge).toBe('left');
  });
});

// The accent setting as the two root properties the stylesheet derives every
// accent shade from.
import { useEffect } from 'preact/hooks';
import { defaultSettings } from '../engine/settings.ts';

export interface AccentTheme {
  /** Red, green and blue in decimal, separated by single blanks. */
  channels: string;
  /** Text colour that stays readable on the accent. */
  contrast: string;
}

const hexColour = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;
const darkText = '#15160f';
const lightText = '#f7f7f2';

export function accentTheme(colour: string): AccentTheme {
  const match = hexColour.exec(colour) ?? hexColour.exec(defaultSettings.accentColor)!;
  const [r, g, b] = match.slice(1, 4).map((pair) => parseInt(pair, 16));
  // W3C colour brightness, fraction kept.
  const brightness = (299 * r + 587 * g + 114 * b) / 1000;
  return { channels: `${r} ${g} ${b}`, contrast: brightness >= 145 ? darkText : lightText };
}

const channelsProperty = '--configured-accent-rgb';
const contrastProperty = '--configured-accent-contrast';

/** Sets both properties inline on the root element; returns the undo. */
export function applyAccent(accentColor: string): () => void {
  const style = document.documentElement.style;
  const theme = accentTheme(accentColor);
  style.setProperty(channelsProperty, theme.channels);
  style.setProperty(contrastProperty, theme.contrast);
  return () => {
    style.removeProperty(channelsProperty);
    style.removeProperty(contrastProperty);
  };
}

/** The shell's accent effect: the properties go before each new run and on unmount. */
export function useAccent(accentColor: string): void {
  useEffect(() => applyAccent(accentColor), [accentColor]);
}

import type { JSX } from 'preact';
import { dockEdges, type HudSettings } from '../engine/settings.ts';
import { BellIcon, CloseIcon, LockIcon, UnlockIcon } from './icons.tsx';
import { NumberField } from './NumberField.tsx';
import {
  compactLabelCharsField,
  edgeMarginField,
  promptChoices,
  promptChoiceValue,
  resetAllQuestion,
  shortcutSheet,
} from './settingsFields.ts';

export interface SettingsPanelProps {
  settings: HudSettings;
  customCssPath: string;
  /** Takes the change as a function of the latest settings, which may be newer than `settings`. */
  onChange: (update: (current: HudSettings) => HudSettings) => void;
  onResetAppearance: () => void;
  onResetAll: () => void;
  onClose: () => void;
}

type InputEvent = JSX.TargetedEvent<HTMLInputElement, Event>;

/**
 * Every field of the settings, written at once. The panel holds no settings
 * of its own (the number fields keep only the text being typed): each control
 * shows the stored value and hands back a copy of the whole record (further
 * members included) with its one field replaced. The copy is made of the
 * latest settings, not of those the panel last showed: a number field's
 * commit as the panel closes comes in the same step as the change that
 * closed it (the compact toggle), which this render has not seen.
 */
export function SettingsPanel({ settings, customCssPath, onChange, onResetAppearance, onResetAll, onClose }: SettingsPanelProps) {
  const change = <K extends keyof HudSettings>(key: K, value: HudSettings[K]) =>
    onChange((current) => ({ ...current, [key]: value }));

  const checkbox = (key: 'alwaysOnTop' | 'compactMode' | 'compactShowElapsed' | 'compactShowRemaining') => ({
    type: 'checkbox',
    checked: settings[key],
    onChange: (event: InputEvent) => change(key, event.currentTarget.checked),
  });

  const resetAll = () => {
    if (window.confirm(resetAllQuestion)) onResetAll();
  };

  return (
    // It holds no text field, so the panel itself takes the focus when it opens (modalFocus.ts).
    <section class="surface-overlay settings-overlay" role="dialog" aria-modal="true" aria-labelledby="settings-title" tabIndex={-1}>
      <header class="overlay-header">
        <div>
          <p class="eyebrow">HUD settings</p>
          <h2 id="settings-title">Position &amp; behavior</h2>
        </div>
        <button class="icon-button" type="button" aria-label="Close settings" onClick={onClose}>
          <CloseIcon />
        </button>
      </header>

      <div class="settings-grid">
        <fieldset>
          <legend>Dock edge</legend>
          <div class="choice-row">
            {dockEdges.map((edge) => (
              <button
                key={edge}
                type="button"
                class={edge === settings.edge ? 'choice active' : 'choice'}
                aria-pressed={edge === settings.edge ? 'true' : 'false'}
                onClick={() => change('edge', edge)}
              >
                {edge}
              </button>
            ))}
          </div>
        </fieldset>

        <label class="setting-row size-setting">
          <span class="setting-label">
            <span>
              Edge margin<small>Distance from the screen edge</small>
            </span>
          </span>
          <span class="number-control">
            <NumberField
              value={settings.edgeMargin}
              rule={edgeMarginField}
              onChange={(value) => change('edgeMargin', value)}
            />
            <i>px</i>
          </span>
        </label>

        <label class="setting-row">
          <span class="setting-label">
            <BellIcon /> Remaining-time prompt
          </span>
          <select
            value={promptChoiceValue(settings.warningSeconds)}
            onChange={(event) => change('warningSeconds', Number(event.currentTarget.value))}
          >
            {promptChoices.map(([seconds, text]) => (
              <option key={seconds} value={String(seconds)}>
                {text}
              </option>
            ))}
          </select>
        </label>

        <label class="setting-row toggle-row">
          <span class="setting-label">Keep above other windows</span>
          <input {...checkbox('alwaysOnTop')} />
        </label>

        <button
          type="button"
          class="setting-row lock-setting"
          aria-pressed={settings.locked ? 'true' : 'false'}
          onClick={() => onChange((current) => ({ ...current, locked: !current.locked }))}
        >
          <span class="setting-label">
            {settings.locked ? <LockIcon /> : <UnlockIcon />} Editing lock
          </span>
          <span>{settings.locked ? 'Locked' : 'Unlocked'}</span>
        </button>

        <label class="setting-row toggle-row compact-setting">
          <span class="setting-label">
            <span>
              Compact mode<small>Toggle with Ctrl+Alt+C</small>
            </span>
          </span>
          <input {...checkbox('compactMode')} />
        </label>

        <label class="setting-row size-setting">
          <span class="setting-label">
            <span>
              Compact label length<small>Characters before three dots</small>
            </span>
          </span>
          <span class="number-control">
            <NumberField
              value={settings.compactLabelChars}
              rule={compactLabelCharsField}
              onChange={(value) => change('compactLabelChars', value)}
            />
            <i>chars</i>
          </span>
        </label>

        <label class="setting-row toggle-row compact-setting">
          <span class="setting-label">
            <span>
              Total passed time<small>Show in Compact Mode</small>
            </span>
          </span>
          <input {...checkbox('compactShowElapsed')} />
        </label>

        <label class="setting-row toggle-row compact-setting">
          <span class="setting-label">
            <span>
              Total remaining time<small>Show in Compact Mode</small>
            </span>
          </span>
          <input {...checkbox('compactShowRemaining')} />
        </label>

        <label class="setting-row color-setting">
          <span class="setting-label">
            <span>
              Accent color<small>Timeline, playhead, and controls</small>
            </span>
          </span>
          <span class="color-control">
            <input
              type="color"
              aria-label="Accent color"
              value={settings.accentColor}
              onInput={(event) => change('accentColor', event.currentTarget.value.toLowerCase())}
            />
            <code>{settings.accentColor.toUpperCase()}</code>
          </span>
        </label>
      </div>

      <section class="reset-settings" aria-labelledby="reset-settings-title">
        <div>
          <strong id="reset-settings-title">Reset settings</strong>
          <span>Your agenda is never removed.</span>
        </div>
        <div class="reset-actions">
          <button type="button" onClick={onResetAppearance}>
            Reset appearance &amp; layout
          </button>
          <button type="button" class="reset-all-button" onClick={resetAll}>
            Reset all settings
          </button>
        </div>
      </section>

      <div class="css-note">
        <span>Custom CSS loads on startup and hot reloads</span>
        <code>{customCssPath === '' ? 'Available in the desktop app' : customCssPath}</code>
      </div>

      <details class="shortcut-sheet">
        <summary>
          Keyboard shortcuts <span>Show cheat sheet</span>
        </summary>
        <div class="shortcut-grid">
          {shortcutSheet.map(([keys, text]) => (
            <span key={keys}>
              <kbd>{keys}</kbd> {text}
            </span>
          ))}
        </div>
      </details>
    </section>
  );
}

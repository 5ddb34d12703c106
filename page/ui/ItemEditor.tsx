import { useState } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import { formatDuration, parseDurationSeconds } from '../engine/duration.ts';
import { CloseIcon } from './icons.tsx';

export interface ItemEditorProps {
  item: AgendaItem;
  onSave: (label: string, durationSeconds: number) => void;
  onClose: () => void;
}

/** Whole seconds of at least 1, or undefined when the text names no such duration. */
export function validDurationSeconds(text: string): number | undefined {
  const seconds = parseDurationSeconds(text);
  return seconds !== undefined && Number.isInteger(seconds) && seconds >= 1 ? seconds : undefined;
}

/**
 * The key under which the owner shows the editor. When the editing index
 * names another item, or the item under it changes, the key changes and the
 * editor starts afresh from that item, so typed texts never reach another.
 */
export function itemEditorKey(index: number, item: AgendaItem): string {
  return `${index}:${item.id}`;
}

/**
 * Edits one item's label and duration. The texts are taken from the item
 * once, when the editor is created; the owner re-creates the editor when it
 * points it at another item. The label is its first text field, which the
 * shell focuses with the text selected as it shows (modalFocus.ts).
 */
export function ItemEditor({ item, onSave, onClose }: ItemEditorProps) {
  const [labelText, setLabelText] = useState(item.label);
  const [durationText, setDurationText] = useState(() => formatDuration(item.durationSeconds));

  const seconds = validDurationSeconds(durationText);
  const label = labelText.trim();
  const formValid = label !== '' && seconds !== undefined;

  const submit = (event: Event) => {
    event.preventDefault();
    if (formValid) onSave(label, seconds);
  };

  return (
    <section class="surface-overlay item-overlay" role="dialog" aria-modal="true" aria-labelledby="item-editor-title">
      <header class="overlay-header">
        <div>
          <p class="eyebrow">Timeline item</p>
          <h2 id="item-editor-title">Edit while the clock runs</h2>
        </div>
        <button class="icon-button" type="button" aria-label="Close item editor" onClick={onClose}>
          <CloseIcon />
        </button>
      </header>
      <form class="item-form" onSubmit={submit}>
        <label>
          <span>Label</span>
          <input type="text" value={labelText} onInput={(event) => setLabelText(event.currentTarget.value)} />
        </label>
        <label>
          <span>Duration</span>
          <input
            type="text"
            value={durationText}
            aria-invalid={seconds === undefined ? 'true' : 'false'}
            onInput={(event) => setDurationText(event.currentTarget.value)}
          />
        </label>
        <button class="primary-button" type="submit" disabled={!formValid}>
          {/* No blank before the key cap: the button's gap spaces it, and a
              blank would end up in the button's text. */}
          Update item<kbd>Enter</kbd>
        </button>
      </form>
    </section>
  );
}

import { CloseIcon } from './icons.tsx';

export interface AgendaEditorProps {
  value: string;
  itemCount: number;
  totalLabel: string;
  onChange: (text: string) => void;
  onClose: () => void;
}

/** "4 items · 40m": the footer's count and total. */
export function agendaSummary(itemCount: number, totalLabel: string): string {
  return `${itemCount} ${itemCount === 1 ? 'item' : 'items'} · ${totalLabel}`;
}

/**
 * The live agenda text. Every keystroke hands the whole text over exactly as
 * typed; the agenda is never reformatted here. The shell focuses the text
 * area as the editor shows, unless the item editor is drawn above it
 * (modalFocus.ts).
 */
export function AgendaEditor({ value, itemCount, totalLabel, onChange, onClose }: AgendaEditorProps) {
  return (
    <section class="surface-overlay editor-overlay" role="dialog" aria-modal="true" aria-labelledby="editor-title">
      <header class="overlay-header">
        <div>
          <p class="eyebrow">Live agenda</p>
          <h2 id="editor-title">One item per line</h2>
        </div>
        <button class="icon-button" type="button" aria-label="Close editor" title="Close editor · Escape" onClick={onClose}>
          <CloseIcon />
        </button>
      </header>
      <textarea
        class="agenda-input"
        value={value}
        spellcheck={true}
        aria-describedby="editor-help"
        onInput={(event) => onChange(event.currentTarget.value)}
      />
      <footer class="editor-footer" id="editor-help">
        <span>{agendaSummary(itemCount, totalLabel)}</span>
        <span>Changes are live · Escape to return</span>
      </footer>
    </section>
  );
}

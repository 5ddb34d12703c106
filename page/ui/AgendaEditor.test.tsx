import { describe, expect, test, vi } from 'vitest';
import { parseAgenda } from '../engine/agenda.ts';
import { formatDuration } from '../engine/duration.ts';
import { sumDurations } from '../engine/position.ts';
import { defaultAgendaText } from '../engine/storage.ts';
import { AgendaEditor } from './AgendaEditor.tsx';
import { click, find, mount, unmountAfterEach, typeInto, type Mounted } from '../tests/unit-support/overlayTestDom.ts';

let mounted: Mounted | undefined;
unmountAfterEach();

/** The editor as the shell feeds it: count and total derived from the text. */
function editorFor(text: string, onChange = vi.fn(), onClose = vi.fn()) {
  const items = parseAgenda(text);
  return (
    <AgendaEditor
      value={text}
      itemCount={items.length}
      totalLabel={formatDuration(sumDurations(items))}
      onChange={onChange}
      onClose={onClose}
    />
  );
}

describe('AgendaEditor', () => {
  test('is a labelled modal dialog with its header, text area and footer', () => {
    mounted = mount(editorFor(defaultAgendaText));
    const dialog = find(mounted.root, 'section');
    expect(dialog.className).toBe('surface-overlay editor-overlay');
    expect(dialog.getAttribute('role')).toBe('dialog');
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.getAttribute('aria-labelledby')).toBe('editor-title');
    expect(find(dialog, '.overlay-header p.eyebrow').textContent).toBe('Live agenda');
    expect(find(dialog, 'h2#editor-title').textContent).toBe('One item per line');

    const close = find<HTMLButtonElement>(dialog, '.overlay-header button.icon-button');
    expect(close.type).toBe('button');
    expect(close.getAttribute('aria-label')).toBe('Close editor');
    expect(close.title).toBe('Close editor · Escape');
    expect(close.querySelector('svg')).not.toBeNull();

    const input = find<HTMLTextAreaElement>(dialog, 'textarea.agenda-input');
    expect(input.getAttribute('spellcheck')).toBe('true');
    expect(input.getAttribute('aria-describedby')).toBe('editor-help');
    const footer = find(dialog, 'footer.editor-footer#editor-help');
    expect([...footer.children].map((span) => span.textContent)).toEqual([
      '4 items · 40m',
      'Changes are live · Escape to return',
    ]);
  });

  test.each([
    ['the default agenda', defaultAgendaText, '4 items · 40m'],
    ['one item', 'Intro 5m', '1 item · 5m'],
    ['an empty text', '', '0 items · 0s'],
    ['a heading line, which does not count', 'Notes\nIntro 5m\nQ&A 1h 30m', '2 items · 1h 35m'],
  ])('footer count and total for %s', (_name, text, summary) => {
    mounted = mount(editorFor(text));
    expect(find(mounted.root, '.editor-footer span').textContent).toBe(summary);
    expect(find<HTMLTextAreaElement>(mounted.root, 'textarea').value).toBe(text);
  });

  test('every input hands over the whole text exactly as typed', () => {
    const onChange = vi.fn();
    mounted = mount(editorFor(defaultAgendaText, onChange));
    const input = find<HTMLTextAreaElement>(mounted.root, 'textarea');
    const typed = ['Notes', '- Notes\n\n  Intro   5m  ', '- Notes\n\n  Intro   5m  \n\n'];
    for (const text of typed) typeInto(input, text);
    expect(onChange.mock.calls).toEqual(typed.map((text) => [text]));
  });

  test('follows the text it is given, such as a rewritten agenda', () => {
    mounted = mount(editorFor('Intro 5m'));
    mounted.rerender(editorFor('Intro 5m\nQ&A 10m'));
    expect(find<HTMLTextAreaElement>(mounted.root, 'textarea').value).toBe('Intro 5m\nQ&A 10m');
    expect(find(mounted.root, '.editor-footer span').textContent).toBe('2 items · 15m');
  });

  test('the close button closes without touching the text', () => {
    const onChange = vi.fn();
    const onClose = vi.fn();
    mounted = mount(editorFor(defaultAgendaText, onChange, onClose));
    click(find(mounted.root, 'button'));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onChange).not.toHaveBeenCalled();
  });
});

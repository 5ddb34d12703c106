import { describe, expect, test, vi } from 'vitest';
import { parseAgenda, type AgendaItem } from '../engine/agenda.ts';
import { ItemEditor, itemEditorKey } from './ItemEditor.tsx';
import { click, find, mount, unmountAfterEach, submit, typeInto, type Mounted } from '../tests/unit-support/overlayTestDom.ts';

let mounted: Mounted | undefined;
unmountAfterEach();

const item = (label: string, durationSeconds: number): AgendaItem => ({ id: `item-0-${label}`, label, durationSeconds });

function open(target: AgendaItem, onSave = vi.fn(), onClose = vi.fn()) {
  mounted = mount(<ItemEditor item={target} onSave={onSave} onClose={onClose} />);
  const root = mounted.root;
  return {
    root,
    onSave,
    onClose,
    label: find<HTMLInputElement>(root, '.item-form label:nth-of-type(1) input'),
    duration: find<HTMLInputElement>(root, '.item-form label:nth-of-type(2) input'),
    button: find<HTMLButtonElement>(root, '.item-form button.primary-button'),
    form: find<HTMLFormElement>(root, 'form.item-form'),
  };
}

describe('ItemEditor', () => {
  test('is a labelled modal dialog with the label, duration and submit parts', () => {
    const editor = open(item('Deep work', 1200));
    const dialog = find(editor.root, 'section');
    expect(dialog.className).toBe('surface-overlay item-overlay');
    expect(dialog.getAttribute('role')).toBe('dialog');
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.getAttribute('aria-labelledby')).toBe('item-editor-title');
    expect(find(dialog, 'p.eyebrow').textContent).toBe('Timeline item');
    expect(find(dialog, 'h2#item-editor-title').textContent).toBe('Edit while the clock runs');
    const close = find<HTMLButtonElement>(dialog, '.overlay-header button.icon-button');
    expect(close.type).toBe('button');
    expect(close.getAttribute('aria-label')).toBe('Close item editor');
    expect(close.hasAttribute('title')).toBe(false);
    expect([...dialog.querySelectorAll('.item-form label > span')].map((s) => s.textContent)).toEqual(['Label', 'Duration']);
    expect(editor.button.type).toBe('submit');
    const ownText = [...editor.button.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE);
    expect(ownText.map((node) => node.textContent)).toEqual(['Update item']);
    expect([...editor.button.children].map((child) => [child.tagName, child.textContent])).toEqual([['KBD', 'Enter']]);
  });

  test.each([
    [300, '5m'],
    [5400, '1h 30m'],
    [3661, '1h 1m 1s'],
    [45, '45s'],
  ])('an item of %i seconds opens with the duration text %s', (seconds, text) => {
    const editor = open(item('Review', seconds));
    expect(editor.duration.value).toBe(text);
    expect(editor.duration.getAttribute('aria-invalid')).toBe('false');
    expect(editor.button.disabled).toBe(false);
  });

  test.each([
    ['1h 30m', 5400],
    ['90 min', 5400],
    ['1.5h', 5400],
    ['5400s', 5400],
    ['2m 30s', 150],
    ['5months', 300],
  ])('the duration text %s saves %i seconds', (text, seconds) => {
    const editor = open(item('Review', 600));
    typeInto(editor.duration, text);
    expect(editor.duration.value).toBe(text);
    expect(editor.duration.getAttribute('aria-invalid')).toBe('false');
    expect(editor.button.disabled).toBe(false);
    expect(submit(editor.form)).toBe(true);
    expect(editor.onSave.mock.calls).toEqual([['Review', seconds]]);
  });

  test.each(['10', '', '0m', '0.4s', 'soon'])('the duration text "%s" is invalid and saves nothing', (text) => {
    const editor = open(item('Review', 600));
    typeInto(editor.duration, text);
    expect(editor.duration.getAttribute('aria-invalid')).toBe('true');
    expect(editor.button.disabled).toBe(true);
    expect(submit(editor.form)).toBe(true);
    expect(editor.onSave).not.toHaveBeenCalled();
  });

  test('a label of blanks only disables the button and saves nothing', () => {
    const editor = open(item('Review', 600));
    typeInto(editor.label, '   ');
    expect(editor.button.disabled).toBe(true);
    expect(editor.duration.getAttribute('aria-invalid')).toBe('false');
    expect(submit(editor.form)).toBe(true);
    expect(editor.onSave).not.toHaveBeenCalled();
  });

  test('saves the label trimmed at both ends, while the field keeps what was typed', () => {
    const editor = open(item('Review', 600));
    typeInto(editor.label, '  Retro  ');
    expect(editor.label.value).toBe('  Retro  ');
    submit(editor.form);
    expect(editor.onSave.mock.calls).toEqual([['Retro', 600]]);
  });

  test('the close button closes without saving', () => {
    const editor = open(item('Review', 600));
    typeInto(editor.label, 'Changed');
    click(find(editor.root, '.overlay-header button'));
    expect(editor.onClose).toHaveBeenCalledTimes(1);
    expect(editor.onSave).not.toHaveBeenCalled();
  });

  test('keeps its texts while it stays open, even when the item changes', () => {
    const onSave = vi.fn();
    const editor = open(item('Review', 600), onSave);
    typeInto(editor.label, 'Typed');
    mounted!.rerender(<ItemEditor item={item('Review', 900)} onSave={onSave} onClose={vi.fn()} />);
    expect(editor.label.value).toBe('Typed');
    expect(editor.duration.value).toBe('10m');
  });
});

describe('itemEditorKey', () => {
  const items = parseAgenda('Intro 5m\nDeep work 20m\nReview 10m');

  function Owner({ index, list, onSave }: { index: number; list: AgendaItem[]; onSave: (l: string, s: number) => void }) {
    const target = list[index];
    return <ItemEditor key={itemEditorKey(index, target)} item={target} onSave={onSave} onClose={() => {}} />;
  }

  test('another editing index starts the editor afresh from the newly named item', () => {
    const onSave = vi.fn();
    mounted = mount(<Owner index={0} list={items} onSave={onSave} />);
    typeInto(find<HTMLInputElement>(mounted.root, 'input'), 'Typed for the intro');
    mounted.rerender(<Owner index={2} list={items} onSave={onSave} />);
    const [label, duration] = mounted.root.querySelectorAll('input');
    expect([label.value, duration.value]).toEqual(['Review', '10m']);
    submit(find(mounted.root, 'form'));
    expect(onSave.mock.calls).toEqual([['Review', 600]]);
  });

  test('a changed item under the same index starts afresh; an unchanged one keeps the typed text', () => {
    mounted = mount(<Owner index={1} list={items} onSave={vi.fn()} />);
    typeInto(find<HTMLInputElement>(mounted.root, 'input'), 'Typed');
    mounted.rerender(<Owner index={1} list={parseAgenda('Intro 5m\nDeep work 20m\nReview 10m\nWrap up 5m')} onSave={vi.fn()} />);
    expect(find<HTMLInputElement>(mounted.root, 'input').value).toBe('Typed');
    mounted.rerender(<Owner index={1} list={parseAgenda('Deep work 20m\nReview 10m')} onSave={vi.fn()} />);
    expect(find<HTMLInputElement>(mounted.root, 'input').value).toBe('Review');
  });
});

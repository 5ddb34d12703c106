// A number field of the settings panel. While the user types, the field keeps
// their text and caret; text that is already a whole number inside the range
// is stored at once. The field's rule (clamping, rounding, the value of an
// empty field) applies when it is committed: Enter, leaving the field, a step
// of the arrows, a paste, or the panel closing under it.
import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { isTypingInput, typedWholeNumber, type NumberFieldRule } from './settingsFields.ts';

export interface NumberFieldProps {
  value: number;
  rule: NumberFieldRule;
  onChange: (value: number) => void;
}

type FieldEvent = JSX.TargetedEvent<HTMLInputElement, Event>;

export function NumberField({ value, rule, onChange }: NumberFieldProps) {
  // The text being typed; none while the field shows the stored value.
  const [draft, setDraft] = useState<string | null>(null);
  const uncommitted = useRef<string | null>(null);
  uncommitted.current = draft;

  const commitText = (text: string): number => {
    uncommitted.current = null;
    setDraft(null);
    const next = rule.commit(text);
    onChange(next);
    return next;
  };

  const commit = (event: FieldEvent): void => {
    const field = event.currentTarget;
    const next = commitText(field.value);
    // The stored value replaces the text even when it did not change.
    if (field.value !== String(next)) field.value = String(next);
  };

  // Enter, leaving the field and the change that follows typing commit what
  // was typed; with nothing typed the field already shows the stored value.
  const commitTyped = (event: FieldEvent): void => {
    if (uncommitted.current !== null) commit(event);
  };

  const onInput = (event: FieldEvent): void => {
    if (!isTypingInput((event as unknown as InputEvent).inputType ?? '')) {
      commit(event);
      return;
    }
    const text = event.currentTarget.value;
    uncommitted.current = text;
    setDraft(text);
    const typed = typedWholeNumber(text, rule);
    if (typed !== undefined && typed !== value) onChange(typed);
  };

  // Closing the panel (Escape, for one) removes the field without a blur.
  const commitOnClose = useRef(commitText);
  commitOnClose.current = commitText;
  useEffect(
    () => () => {
      if (uncommitted.current !== null) commitOnClose.current(uncommitted.current);
    },
    [],
  );

  return (
    <input
      type="number"
      min={rule.min}
      max={rule.max}
      step={1}
      value={draft ?? String(value)}
      onInput={onInput}
      onChange={commitTyped}
      onBlur={commitTyped}
      onKeyDown={(event) => {
        if (event.key === 'Enter') commitTyped(event);
      }}
    />
  );
}

// The shell's small effects that belong to no other module.
import { useEffect, type Dispatch, type StateUpdater } from 'preact/hooks';
import { clampIndex } from './editOperations.ts';

/** Stores the value after each render in which it changed. */
export function useStored<T>(value: T, save: (value: T) => unknown): void {
  useEffect(() => {
    save(value);
  }, [value, save]);
}

/** Keeps the selection within the list whenever the list's length changes. */
export function useSelectionClamp(count: number, setSelectedIndex: Dispatch<StateUpdater<number>>): void {
  useEffect(() => {
    setSelectedIndex((index) => clampIndex(index, count));
  }, [count, setSelectedIndex]);
}

/** The window's key handler; installed again only if another handler is passed. */
export function useWindowKeyDown(handler: (event: KeyboardEvent) => void): void {
  useEffect(() => {
    window.addEventListener('keydown', handler);
    return () => window.removeEventListener('keydown', handler);
  }, [handler]);
}

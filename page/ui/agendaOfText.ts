// What follows from the agenda text alone: its items, their total and the
// total's text. The text is parsed once per change: the state's setter (which
// needs the items at once, for an operation later in the same task) and the
// render that follows both ask here, and the second finds them made.
import { parseAgenda, type AgendaItem } from '../engine/agenda.ts';
import { formatDuration } from '../engine/duration.ts';
import { sumDurations } from '../engine/position.ts';
import { Kept } from './memo.ts';

export interface Agenda {
  readonly items: readonly AgendaItem[];
  readonly total: number;
  readonly totalText: string;
}

/** The agenda of a text, made again only when the text differs from the last one asked. */
export type AgendaOfText = (text: string) => Agenda;

export function rememberAgenda(): AgendaOfText {
  const kept = new Kept<Agenda>();
  return (text) => {
    if (kept.changed(text)) {
      const items = parseAgenda(text);
      const total = sumDurations(items);
      kept.value = { items, total, totalText: formatDuration(total) };
    }
    return kept.value;
  };
}

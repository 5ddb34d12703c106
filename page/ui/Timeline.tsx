import type { Ref } from 'preact';
import { useMemo } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import { formatDuration } from '../engine/duration.ts';
import { itemStartSeconds, sumDurations, type TimelinePosition } from '../engine/position.ts';
import type { DockEdge } from '../engine/storage.ts';
import { Playhead, type PlaybackState } from './Playhead.tsx';

export type SegmentState = 'past' | 'current' | 'future';

export interface TimelineProps {
  items: readonly AgendaItem[];
  position: TimelinePosition;
  selectedIndex: number;
  onSelect: (index: number) => void;
  onEdit: (index: number) => void;
  locked: boolean;
  edge: DockEdge;
  playbackState: PlaybackState;
  /** The visible label length; only the compact strip gives one. */
  labelCharacterLimit?: number | null;
  /** Receives the listbox element. */
  timelineRef?: Ref<HTMLDivElement>;
}

const minPastOpacity = 0.2;
const maxPastOpacity = 0.85;

// The fading rule with the item's start and the total already known, so a
// render of many segments stays linear in their number.
function pastOpacity(start: number, duration: number, total: number, elapsed: number): number {
  if (total <= 0) return 1;
  const midpoint = start + duration / 2;
  if (midpoint >= elapsed) return 1;
  const a = (elapsed - midpoint) / total;
  return Math.min(maxPastOpacity, Math.max(minPastOpacity, maxPastOpacity - 0.8 * a));
}

/** Opacity of a past segment: it fades with the time since its midpoint, from 0.85 down to 0.2. */
export function pastSegmentOpacity(
  items: readonly Pick<AgendaItem, 'durationSeconds'>[],
  index: number,
  elapsedSeconds: number,
): number {
  const item = items[index];
  return pastOpacity(itemStartSeconds(items, index), item ? item.durationSeconds : 0, sumDurations(items), elapsedSeconds);
}

/** The visible label: at most `limit` code points, then "..." when it was cut. */
export function truncateLabel(label: string, limit?: number | null): string {
  // A limit below 1 or with a fraction can only come from a hand-edited
  // setting: the fraction is dropped, and below 1 it cuts nothing, like 0.
  const keep = Math.floor(limit ?? 0);
  if (!(keep >= 1)) return label;
  const points = Array.from(label);
  return points.length > keep ? `${points.slice(0, keep).join('')}...` : label;
}

export function segmentState(index: number, currentIndex: number): SegmentState {
  if (index < currentIndex) return 'past';
  return index === currentIndex ? 'current' : 'future';
}

export function resyncKeyOf(items: readonly AgendaItem[], currentIndex: number): string {
  return `${currentIndex}:${items.map((item) => `${item.id}:${item.durationSeconds}`).join('|')}`;
}

function percent(fraction: number): string {
  return `${fraction * 100}%`;
}

interface SegmentProps {
  item: AgendaItem;
  index: number;
  state: SegmentState;
  selected: boolean;
  size: string;
  opacity: number;
  localProgress: string;
  label: string;
  onSelect: (index: number) => void;
  onEdit: (index: number) => void;
  locked: boolean;
}

function Segment({ item, index, state, selected, size, opacity, localProgress, label, onSelect, onEdit, locked }: SegmentProps) {
  const duration = formatDuration(item.durationSeconds);
  const select = () => onSelect(index);
  return (
    <button
      type="button"
      class="timeline-segment"
      id={`segment-${item.id}`}
      role="option"
      aria-selected={selected ? 'true' : 'false'}
      aria-describedby={`segment-time-${item.id}`}
      aria-label={`${item.label}, ${state}`}
      data-state={state}
      data-timeline-index={index}
      tabIndex={selected ? 0 : -1}
      style={{ '--segment-size': size, '--segment-opacity': String(opacity), '--local-progress': localProgress }}
      onFocus={select}
      onClick={select}
      onDblClick={() => {
        if (!locked) onEdit(index);
      }}
      onKeyDown={(event) => {
        if (event.key !== 'Enter') return;
        // Handled here: the page's Enter shortcut must not act on it again.
        event.preventDefault();
        event.stopPropagation();
        onSelect(index);
        if (!locked) onEdit(index);
      }}
    >
      <span class="segment-rail" />
      <span class="segment-copy">
        <span class="segment-label">{label}</span>
        <span class="segment-duration">{duration}</span>
      </span>
      <span class="segment-time-tooltip" id={`segment-time-${item.id}`} role="tooltip">
        {duration}
      </span>
    </button>
  );
}

/** The agenda as one bar of proportional segments with the playhead; a listbox. */
export function Timeline({
  items,
  position,
  selectedIndex,
  onSelect,
  onEdit,
  locked,
  edge,
  playbackState,
  labelCharacterLimit,
  timelineRef,
}: TimelineProps) {
  // Starts and the total change with the items only, not with every frame.
  const layout = useMemo(() => {
    const starts: number[] = [];
    let total = 0;
    for (const item of items) {
      starts.push(total);
      total += item.durationSeconds;
    }
    return { starts, total };
  }, [items]);
  const resyncKey = useMemo(() => resyncKeyOf(items, position.currentIndex), [items, position.currentIndex]);

  if (items.length === 0) {
    return (
      <div class="timeline-empty" role="status">
        <span>No timed items yet</span>
        <small>Open the editor and add a line such as “Introduction 5m”.</small>
      </div>
    );
  }

  const { starts, total } = layout;
  const elapsed = position.elapsedSeconds;
  const selectedItem = items[selectedIndex];

  return (
    <div
      class="timeline"
      role="listbox"
      aria-label="Agenda timeline"
      aria-activedescendant={selectedItem ? `segment-${selectedItem.id}` : undefined}
      ref={timelineRef}
    >
      <div class="timeline-segments">
        {items.map((item, index) => {
          const state = segmentState(index, position.currentIndex);
          const duration = item.durationSeconds;
          let localProgress = 0;
          if (state === 'past') localProgress = 1;
          else if (state === 'current') localProgress = Math.min(1, Math.max(0, (elapsed - starts[index]) / duration));
          return (
            <Segment
              key={`timeline-slot-${index}`}
              item={item}
              index={index}
              state={state}
              selected={index === selectedIndex}
              size={percent(total > 0 ? duration / total : 0)}
              opacity={state === 'past' ? pastOpacity(starts[index], duration, total, elapsed) : 1}
              localProgress={percent(localProgress)}
              label={truncateLabel(item.label, labelCharacterLimit)}
              onSelect={onSelect}
              onEdit={onEdit}
              locked={locked}
            />
          );
        })}
        <Playhead
          edge={edge}
          progress={position.progress}
          remainingSeconds={Math.max(0, position.totalSeconds - position.elapsedSeconds)}
          playbackState={playbackState}
          resyncKey={resyncKey}
        />
      </div>
    </div>
  );
}

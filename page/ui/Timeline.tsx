import { createRef, type Ref } from 'preact';
import { useState } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import type { PlaybackState } from '../engine/clock.ts';
import { formatDuration } from '../engine/duration.ts';
import { itemStartSeconds, sumDurations, type TimelinePosition } from '../engine/position.ts';
import type { DockEdge } from '../engine/settings.ts';
import { isVerticalEdge, Playhead } from './Playhead.tsx';
import { devicePixels, pixelRatio, snapFraction } from './pixelSteps.ts';
import { resyncKeyOf } from './playheadMotion.ts';
import { Kept } from './memo.ts';
import { keptElement, Pure } from './pure.ts';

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

// A past segment fades by far less than one step of 8-bit alpha per frame.
// Written to a thousandth (still finer than alpha), its value changes every
// few seconds instead of every frame, so a running clock does not restyle
// every past segment on every frame.
function writtenOpacity(opacity: number): number {
  return Math.round(opacity * 1000) / 1000;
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

function percent(fraction: number): string {
  return `${fraction * 100}%`;
}

/** What a segment calls back with its index; the same object for the view's life. */
interface SegmentActions {
  select: (index: number) => void;
  enterKey: (index: number) => void;
  doubleClick: (index: number) => void;
}

interface SegmentProps {
  id: string;
  fullLabel: string;
  durationSeconds: number;
  index: number;
  state: SegmentState;
  selected: boolean;
  size: string;
  opacity: number;
  localProgress: string;
  label: string;
  actions: SegmentActions;
}

interface SegmentContentProps {
  id: string;
  label: string;
  duration: string;
}

class SegmentContent extends Pure<SegmentContentProps> {
  override render({ id, label, duration }: SegmentContentProps) {
    return (
      <>
        <span class="segment-rail" />
        <span class="segment-copy">
          <span class="segment-label">{label}</span>
          <span class="segment-duration">{duration}</span>
        </span>
        <span class="segment-time-tooltip" id={`segment-time-${id}`} role="tooltip">
          {duration}
        </span>
      </>
    );
  }
}

class Segment extends Pure<SegmentProps> {
  private readonly onSelect = () => this.props.actions.select(this.props.index);
  private readonly onDoubleClick = () => this.props.actions.doubleClick(this.props.index);
  private readonly onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Enter') return;
    // Handled here: the page's Enter shortcut must not act on it again.
    event.preventDefault();
    event.stopPropagation();
    this.props.actions.enterKey(this.props.index);
  };

  override render({ id, fullLabel, durationSeconds, index, state, selected, size, opacity, localProgress, label }: SegmentProps) {
    return (
      <button
        type="button"
        class="timeline-segment"
        id={`segment-${id}`}
        role="option"
        aria-selected={selected ? 'true' : 'false'}
        aria-describedby={`segment-time-${id}`}
        aria-label={`${fullLabel}, ${state}`}
        data-state={state}
        data-timeline-index={index}
        tabIndex={selected ? 0 : -1}
        style={{ '--segment-size': size, '--segment-opacity': String(opacity), '--local-progress': localProgress }}
        onFocus={this.onSelect}
        onClick={this.onSelect}
        onDblClick={this.onDoubleClick}
        onKeyDown={this.onKeyDown}
      >
        <SegmentContent id={id} label={label} duration={formatDuration(durationSeconds)} />
      </button>
    );
  }
}

/**
 * Each segment's opacity: the past ones fade, the others are whole. It is
 * the array of the last render while no value changed, which is most frames,
 * and a frame that changes nothing allocates nothing for it.
 */
class Opacities {
  private last: readonly number[] = [];

  of(items: readonly AgendaItem[], starts: readonly number[], total: number, elapsed: number, currentIndex: number): readonly number[] {
    const previous = this.last;
    let same = previous.length === items.length;
    for (let index = 0; same && index < items.length; index++)
      same = previous[index] === opacityAt(items, starts, total, elapsed, currentIndex, index);
    if (!same) this.last = items.map((_, index) => opacityAt(items, starts, total, elapsed, currentIndex, index));
    return this.last;
  }
}

function opacityAt(
  items: readonly AgendaItem[],
  starts: readonly number[],
  total: number,
  elapsed: number,
  currentIndex: number,
  index: number,
): number {
  return index < currentIndex ? writtenOpacity(pastOpacity(starts[index], items[index].durationSeconds, total, elapsed)) : 1;
}

interface SegmentListProps {
  items: readonly AgendaItem[];
  labels: readonly string[];
  sizes: readonly string[];
  selectedIndex: number;
  currentIndex: number;
  /** The current item's progress, 0 to 1. */
  currentProgress: number;
  /** Each segment's opacity. */
  opacities: readonly number[];
  actions: SegmentActions;
}

/** The segments in agenda order; renders only when one of them changes. */
class SegmentList extends Pure<SegmentListProps> {
  override render({ items, labels, sizes, selectedIndex, currentIndex, currentProgress, opacities, actions }: SegmentListProps) {
    return (
      <>
        {items.map((item, index) => {
          const state = segmentState(index, currentIndex);
          const localProgress = state === 'past' ? 1 : state === 'current' ? currentProgress : 0;
          return (
            <Segment
              key={`timeline-slot-${index}`}
              id={item.id}
              fullLabel={item.label}
              durationSeconds={item.durationSeconds}
              index={index}
              state={state}
              selected={index === selectedIndex}
              size={sizes[index]}
              opacity={opacities[index]}
              localProgress={percent(localProgress)}
              label={labels[index]}
              actions={actions}
            />
          );
        })}
      </>
    );
  }
}

/** What follows from the items and the label limit alone. */
interface Layout {
  starts: readonly number[];
  total: number;
  sizes: readonly string[];
  labels: readonly string[];
}

function layoutOf(items: readonly AgendaItem[], labelCharacterLimit: number | null | undefined): Layout {
  const total = sumDurations(items);
  const starts: number[] = [];
  let start = 0;
  for (const item of items) {
    starts.push(start);
    start += item.durationSeconds;
  }
  return {
    starts,
    total,
    sizes: items.map((item) => percent(total > 0 ? item.durationSeconds / total : 0)),
    labels: items.map((item) => truncateLabel(item.label, labelCharacterLimit)),
  };
}

/** Where the playhead is placed from: the inputs of its last set-up (see Playhead). */
interface NeedleStart {
  progress: number;
  remainingSeconds: number;
}

/** What a timeline makes once: its segments' callbacks and the kept values of its frames. */
function createTimelineParts() {
  // The segments get one set of callbacks for good, which read the latest inputs.
  const latest: { current: Pick<TimelineProps, 'onSelect' | 'onEdit' | 'locked'> | null } = { current: null };
  const actions: SegmentActions = {
    select: (index) => latest.current?.onSelect(index),
    doubleClick: (index) => {
      if (latest.current && !latest.current.locked) latest.current.onEdit(index);
    },
    enterKey: (index) => {
      latest.current?.onSelect(index);
      if (latest.current && !latest.current.locked) latest.current.onEdit(index);
    },
  };
  return {
    latest,
    actions,
    layout: new Kept<Layout>(),
    resyncKey: new Kept<string>(),
    needle: new Kept<NeedleStart>(),
    opacities: new Opacities(),
    bar: new Kept<TimelineBarProps>(),
  };
}

interface TimelineBarProps {
  items: readonly AgendaItem[];
  layout: Layout;
  selectedIndex: number;
  currentIndex: number;
  currentProgress: number;
  opacities: readonly number[];
  actions: SegmentActions;
  edge: DockEdge;
  playbackState: PlaybackState;
  resyncKey: string;
  needle: NeedleStart;
  timelineRef?: Ref<HTMLDivElement>;
  /** Told the track's length along the bar in device pixels whenever it changes; 0 while it is not laid out. */
  onTrackPixels: (pixels: number) => void;
}

/**
 * What the timeline draws. The timeline hands it new props only when some of
 * it changed, so it renders that often; it measures its track.
 */
class TimelineBar extends Pure<TimelineBarProps> {
  private readonly track = createRef<HTMLDivElement>();
  private observed: { element: HTMLElement; vertical: boolean; observer: ResizeObserver | null } | null = null;

  override componentDidMount(): void {
    this.observeTrack();
  }

  override componentDidUpdate(): void {
    this.observeTrack();
  }

  override componentWillUnmount(): void {
    this.observed?.observer?.disconnect();
  }

  // Measured before the frame is painted, and again whenever the track
  // changes size, the bar turns or the track comes or goes.
  private observeTrack(): void {
    const element = this.track.current;
    const vertical = isVerticalEdge(this.props.edge);
    if (this.observed?.element === element && this.observed.vertical === vertical) return;
    this.observed?.observer?.disconnect();
    this.observed = null;
    if (!element) {
      this.props.onTrackPixels(0);
      return;
    }
    const measure = (): void => {
      const length = vertical ? element.clientHeight : element.clientWidth;
      this.props.onTrackPixels(length > 0 ? devicePixels(length, pixelRatio()) : 0);
    };
    measure();
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : null;
    observer?.observe(element);
    this.observed = { element, vertical, observer };
  }

  override render({ items, layout, selectedIndex, currentIndex, edge, playbackState, needle }: TimelineBarProps) {
    if (items.length === 0) {
      return (
        <div class="timeline-empty" role="status">
          <span>No timed items yet</span>
          <small>Open the editor and add a line such as “Introduction 5m”.</small>
        </div>
      );
    }
    const selectedId = items[selectedIndex]?.id;
    return (
      <div
        class="timeline"
        role="listbox"
        aria-label="Agenda timeline"
        aria-activedescendant={selectedId === undefined ? undefined : `segment-${selectedId}`}
        ref={this.props.timelineRef}
      >
        <div class="timeline-segments" ref={this.track}>
          <SegmentList
            items={items}
            labels={layout.labels}
            sizes={layout.sizes}
            selectedIndex={selectedIndex}
            currentIndex={currentIndex}
            currentProgress={this.props.currentProgress}
            opacities={this.props.opacities}
            actions={this.props.actions}
          />
          <Playhead
            edge={edge}
            progress={needle.progress}
            remainingSeconds={needle.remainingSeconds}
            playbackState={playbackState}
            resyncKey={this.props.resyncKey}
          />
        </div>
      </div>
    );
  }
}

/**
 * The agenda as one bar of proportional segments with the playhead; a
 * listbox. It renders on every frame of a running clock and hands its bar new
 * props only when what the bar draws changed: the current item's
 * progress to the pixel and the past items' fading change a few times a
 * minute, so most frames end here.
 */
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
  const [parts] = useState(createTimelineParts);
  const [trackPixels, setTrackPixels] = useState(0);
  parts.latest.current = { onSelect, onEdit, locked };
  // Starts, sizes and visible labels change with the items only, not with every frame.
  if (parts.layout.changed(items, labelCharacterLimit)) parts.layout.value = layoutOf(items, labelCharacterLimit);
  const layout = parts.layout.value;

  const currentIndex = position.currentIndex;
  const current = items[currentIndex];
  let currentProgress = 0;
  if (current) {
    const exact = Math.min(1, Math.max(0, position.currentElapsedSeconds / current.durationSeconds));
    currentProgress =
      trackPixels > 0 && layout.total > 0
        ? snapFraction(exact, Math.round((trackPixels * current.durationSeconds) / layout.total))
        : exact;
  }
  const opacities = parts.opacities.of(items, layout.starts, layout.total, position.elapsedSeconds, currentIndex);
  if (parts.resyncKey.changed(items, currentIndex)) parts.resyncKey.value = resyncKeyOf(items, currentIndex);
  const resyncKey = parts.resyncKey.value;
  // The playhead is placed afresh only when one of these changes; while it
  // plays, its glide covers the per-frame progress (see Playhead).
  const stillProgress = playbackState === 'playing' ? -1 : position.progress;
  if (parts.needle.changed(edge, playbackState, resyncKey, stillProgress))
    parts.needle.value = {
      progress: position.progress,
      remainingSeconds: Math.max(0, position.totalSeconds - position.elapsedSeconds),
    };
  const needle = parts.needle.value;

  const bar = parts.bar;
  if (bar.changed(items, layout, selectedIndex, currentProgress, opacities, edge, playbackState, needle, timelineRef, currentIndex))
    bar.value = {
      items,
      layout,
      selectedIndex,
      currentIndex,
      currentProgress,
      opacities,
      actions: parts.actions,
      edge,
      playbackState,
      resyncKey,
      needle,
      timelineRef,
      onTrackPixels: setTrackPixels,
    };
  return keptElement(TimelineBar, bar.value);
}

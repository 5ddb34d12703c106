// The panel's command strip: start or pause and restart, the quick
// adjustments of the current item, and the overall time.
import { LockIcon, PauseIcon, PlayIcon, RestartIcon } from './icons.tsx';
import { pure } from './pure.ts';

export interface CommandStripProps {
  running: boolean;
  /** The play button's visible word (Start, Pause or Resume). */
  playText: string;
  hasItems: boolean;
  hasCurrentItem: boolean;
  locked: boolean;
  /** Elapsed time of the whole timeline as clock text, and the total as duration text. */
  elapsedText: string;
  totalText: string;
  toggleClock: () => void;
  restart: () => void;
  oneMinuteLess: () => void;
  oneMinuteMore: () => void;
  skip: () => void;
}

function CommandStripView({
  running,
  playText,
  hasItems,
  hasCurrentItem,
  locked,
  elapsedText,
  totalText,
  toggleClock,
  restart,
  oneMinuteLess,
  oneMinuteMore,
  skip,
}: CommandStripProps) {
  return (
    <footer class="command-strip">
      <div class="transport">
        <button
          type="button"
          class="play-button"
          aria-label={running ? 'Pause timeline' : 'Start timeline'}
          disabled={!hasItems}
          onClick={toggleClock}
        >
          {running ? <PauseIcon /> : <PlayIcon />}
          <span>{playText}</span>
          <kbd>Space</kbd>
        </button>
        <button type="button" class="text-button" title="Restart · Ctrl+R" onClick={restart}>
          <RestartIcon />
          Restart
        </button>
      </div>
      <div class="quick-actions">
        <button type="button" class="text-button" disabled={!hasCurrentItem} onClick={oneMinuteLess}>
          {'\u22121 min '}
          <kbd>{'\u2212'}</kbd>
        </button>
        <button type="button" class="text-button" disabled={!hasCurrentItem} onClick={oneMinuteMore}>
          {'+1 min '}
          <kbd>+</kbd>
        </button>
        <button type="button" class="text-button" disabled={!hasCurrentItem} onClick={skip}>
          {'Skip '}
          <kbd>S</kbd>
        </button>
        {locked && (
          <span class="locked-label">
            <LockIcon />
            {' Locked'}
          </span>
        )}
      </div>
      <span class="overall-time">
        {elapsedText} <i>/</i> {totalText}
      </span>
    </footer>
  );
}

export const CommandStrip = pure(CommandStripView);

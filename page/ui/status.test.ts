import { describe, expect, it } from 'vitest';
import { playbackState, playButtonText, statusWord } from './status.ts';

describe('the words derived from the clock and the position', () => {
  it.each([
    // running, elapsed, complete -> status word, playback state, play button
    [false, 0, false, 'Ready', 'stopped', 'Start'],
    [true, 0, false, 'Running', 'playing', 'Pause'],
    [true, 90, false, 'Running', 'playing', 'Pause'],
    [false, 90, false, 'Paused', 'paused', 'Resume'],
    [false, 2400, true, 'Complete', 'stopped', 'Start'],
    [true, 2400, true, 'Complete', 'playing', 'Pause'],
    [false, 0, true, 'Complete', 'stopped', 'Start'],
  ])('running %s, elapsed %s, complete %s', (running, elapsedSeconds, isComplete, word, playback, button) => {
    const clock = { running, elapsedSeconds };
    const position = { isComplete };
    expect([statusWord(clock, position), playbackState(clock, position), playButtonText(clock, position)]).toEqual([
      word,
      playback,
      button,
    ]);
  });
});

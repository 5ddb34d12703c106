// Status messages for assistive technology. Each message starts a timer of
// its own and no timer is ever cancelled: when one fires it puts back
// "Ready" only if the status still holds its own text, so a newer message is
// never cut short and a status written directly stays.
import type { Dispatch, StateUpdater } from 'preact/hooks';

export const readyStatus = 'Ready';
export const announceResetMs = 2400;

export type Announce = (text: string) => void;

export function createAnnounce(setStatusText: Dispatch<StateUpdater<string>>): Announce {
  return (text) => {
    setStatusText(text);
    setTimeout(() => setStatusText((current) => (current === text ? readyStatus : current)), announceResetMs);
  };
}

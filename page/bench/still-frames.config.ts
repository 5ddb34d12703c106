// The still-frames benchmark's page: the product's build with its clock
// replaced by bench/stillClock.ts, the floor of the per-frame work.
import { fileURLToPath } from 'node:url';
import { mergeConfig, type Plugin } from 'vite';
import product from '../vite.config.ts';

const stillClock = fileURLToPath(new URL('./stillClock.ts', import.meta.url));

function stillClockInPlace(): Plugin {
  return {
    name: 'still-frames-clock',
    enforce: 'pre',
    resolveId(source, importer) {
      if (importer === stillClock || !/(^|\/)timelineClock\.ts$/.test(source)) return null;
      return stillClock;
    },
  };
}

export default mergeConfig(product, { plugins: [stillClockInPlace()] });

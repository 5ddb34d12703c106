// Runs the browser benchmark, which is TypeScript, through Vite's module
// runner (Node 20 cannot strip types by itself).
import { fileURLToPath } from 'node:url';
import { runnerImport } from 'vite';

const entry = fileURLToPath(new URL('./browser-runtime.ts', import.meta.url));
const { module } = await runnerImport(entry, { configFile: false, logLevel: 'error' });
await module.run();

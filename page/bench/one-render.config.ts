// The host benchmark's one-render page (bench/one-render), built on its
// own: `vite build --config bench/one-render.config.ts --outDir <folder>`.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

export default defineConfig({
  root: fileURLToPath(new URL('./one-render', import.meta.url)),
  base: '/',
  build: { emptyOutDir: true, modulePreload: false, target: 'es2022' },
});

import { Features } from 'lightningcss';
import { defineConfig } from 'vite';

// The host embeds exactly what this build writes; keep the output small and
// predictable: one page script, one stylesheet and the three lazily loaded
// shell modules, each named "<base>-<8 char hash>.<ext>".
export default defineConfig({
  base: '/',
  css: {
    // The stylesheet's vendor prefixes are deliberate (the prefixed blur has
    // no unprefixed twin; selection is turned off in both forms): the
    // minifier may neither add nor drop any, whatever the targets say.
    // The page uses no light-dark(), so its stand-in variables (which the
    // minifier adds beside color-scheme for older targets) would only crowd
    // the root rule that the user stylesheet overrides.
    lightningcss: { exclude: Features.VendorPrefixes | Features.LightDark },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    modulePreload: false,
    cssCodeSplit: false,
    target: 'es2022',
    assetsInlineLimit: 0,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/[name]-[hash:8].js',
        chunkFileNames: 'assets/[name]-[hash:8].js',
        assetFileNames: 'assets/[name]-[hash:8][extname]',
      },
    },
  },
});

// Lint for the page: the recommended JavaScript and TypeScript rules (tsc
// checks the types), and the hooks rules on every module that uses hooks.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    rules: {
      '@typescript-eslint/no-unused-vars': [
        'error',
        { varsIgnorePattern: '^_', argsIgnorePattern: '^_', destructuredArrayIgnorePattern: '^_' },
      ],
    },
  },
  {
    files: ['engine/**/*.ts', 'ui/**/*.{ts,tsx}', 'main.tsx'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  {
    // Test helpers that register set-up and tear-down are named like hooks.
    files: ['**/*.test.{ts,tsx}', 'tests/**'],
    rules: { 'react-hooks/rules-of-hooks': 'off', 'react-hooks/exhaustive-deps': 'off' },
  },
  {
    files: ['bench/**', 'tests/**', '*.config.ts', '**/*.mjs'],
    languageOptions: { globals: { ...globals.node } },
  },
);

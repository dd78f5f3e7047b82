import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['build/**', 'node_modules/**'] },
  js.configs.recommended,
  {
    // The page: plain scripts sharing one global scope.
    files: ['ui/**/*.js', 'src/shell/bridge.js'],
    languageOptions: { sourceType: 'script', ecmaVersion: 2022, globals: { ...globals.browser } },
    rules: { 'no-unused-vars': ['error', { vars: 'local', args: 'after-used' }] },
  },
  {
    files: ['tests/**/*.mjs', 'tools/**/*.mjs', 'bench/**/*.mjs', '*.mjs'],
    languageOptions: { sourceType: 'module', ecmaVersion: 2024, globals: { ...globals.node } },
  },
  {
    // End-to-end tests pass functions that run inside the page.
    files: ['tests/e2e/**/*.mjs', 'bench/**/*.mjs'],
    languageOptions: { globals: { ...globals.browser } },
  },
];

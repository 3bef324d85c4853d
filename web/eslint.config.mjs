// A small rule set for the page's scripts, the browser tests and the
// benchmarks: names that are never used, names that are never declared, and
// globals made by accident. Layout is Prettier's (.prettierrc.json).
import globals from 'globals';

const rules = {
  'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
  'no-undef': 'error',
  'no-implicit-globals': 'error',
};

export default [
  {
    files: ['web/*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
    rules,
  },
  {
    files: ['web/pack.js'],
    languageOptions: { sourceType: 'module', globals: globals.node },
    rules,
  },
  {
    files: ['web/sw.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
    rules,
  },
  {
    // Node scripts; what they hand the browsers to run sees the page's globals.
    files: ['tests/web/*.js', 'bench/*.js'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node, ...globals.browser } },
    rules,
  },
];

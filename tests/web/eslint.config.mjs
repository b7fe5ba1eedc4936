// ESLint for the page's code (web/page), run from the top of the tree by test.sh's web
// stage:  tests/web/node_modules/.bin/eslint --config tests/web/eslint.config.mjs web/page
// Mistakes only (eslint:recommended and a few more); the layout is left as the code has it.
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    // The page's modules.
    files: ["web/page/**/*.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: { ...globals.browser } },
    rules: {
      "eqeqeq": ["error", "always", { null: "ignore" }],
      "no-var": "error",
      "prefer-const": ["error", { destructuring: "all" }],
      "no-unused-vars": ["error", { args: "none", caughtErrors: "none" }],
      "no-use-before-define": ["error", { functions: false, classes: false }],
    },
  },
  {
    // Classic scripts: loaded by a <script> of their own, before the modules.
    files: ["web/page/startfailure.js", "web/page/offline.js"],
    languageOptions: { sourceType: "script" },
  },
  {
    // The engine's thread, a classic worker script: the engine and the modules it takes
    // come through importScripts (workermodules.js, made by pack.py).
    files: ["web/page/worker.js"],
    languageOptions: {
      sourceType: "script",
      globals: {
        ...globals.worker,
        betaengine: "readonly",
        betamodule_longtext: "readonly",
        betamodule_textmetrics: "readonly",
      },
    },
  },
  {
    // The service worker: version and files are written in front of it by the build.
    files: ["web/page/serviceworker.js"],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.serviceworker, version: "readonly", files: "readonly" },
    },
  },
];

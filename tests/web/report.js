// The one report of the page's suites, for the node ones (the Python ones print the same
// from tst_webpage.py): a line for each test, "ok NAME" or "FAIL NAME: why" (with any
// further reasons on indented lines), then "N passed, M failed, K skipped".
"use strict";

class reportrec {
  constructor() {
    this.passed = 0;
    this.failed = 0;
    this.skipped = 0;
    this.problems = [];  // the current test's failed checks
  }

  // Notes what failed in the current test unless condition holds.
  check(condition, what) {
    if (!condition) this.problems.push(what);
    return condition;
  }

  // Ends the test called name: its line, counted as passed or failed.
  end(name) {
    if (this.problems.length === 0) {
      ++this.passed;
      console.log("ok " + name);
    } else {
      ++this.failed;
      console.log("FAIL " + name + ": " + this.problems[0]);
      for (const what of this.problems.slice(1)) console.log("    " + what);
    }
    this.problems = [];
  }

  // The total line; the exit status for it.
  finish() {
    console.log(`${this.passed} passed, ${this.failed} failed, ${this.skipped} skipped`);
    return this.failed === 0 && this.passed > 0 ? 0 : 1;
  }
}

module.exports = { reportrec };

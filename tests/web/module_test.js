// The page's checker module under node, on every setup-file fixture with an
// expected check output (tests/scenarios/check/NAME.ini and NAME.out, the
// shipped sample as sample.out, and the sample with orvane-check's
// frame-rate options, sample.OPTION.out): the report and exit status must be
// those orvane-check gives, byte for byte.
//   node module_test.js PAGE CHECK_FOLDER SAMPLE_INI
"use strict";
const fs = require("fs");
const path = require("path");
const { startChecker, check } = require("./page_module.js");

const [page, folder, sample] = process.argv.slice(2);
const cases = [];
for (const name of fs.readdirSync(folder).sort()) {
  if (name.endsWith(".ini")) {
    cases.push({ name, file: path.join(folder, name), expected: path.join(folder, name.replace(/\.ini$/, ".out")), fps: 60 });
  }
}
cases.push({ name: "sample", file: sample, expected: path.join(folder, "sample.out"), fps: 60 });
cases.push({ name: "sample --fps 30", file: sample, expected: path.join(folder, "sample.fps-30.out"), fps: 30 });
cases.push({ name: "sample --exact", file: sample, expected: path.join(folder, "sample.exact.out"), fps: 0 });

startChecker(page).then((checker) => {
  let failed = 0;
  for (const c of cases) {
    const result = check(checker, fs.readFileSync(c.file), c.fps);
    const got = result.report + "-- exit status " + result.status + "\n";
    const want = fs.readFileSync(c.expected, "latin1");
    if (got !== want) {
      ++failed;
      const gotLines = got.split("\n"), wantLines = want.split("\n");
      let i = 0;
      while (i < gotLines.length && gotLines[i] === wantLines[i]) ++i;
      console.log("FAIL " + c.name + ": line " + (i + 1) + "\n  page:         " + gotLines[i] + "\n  orvane-check: " + wantLines[i]);
    } else {
      console.log("ok   " + c.name);
    }
  }
  console.log(cases.length - failed + " of " + cases.length + " reports as orvane-check's");
  process.exitCode = failed === 0 && cases.length > 3 ? 0 : 1;
}, (error) => {
  console.log("the checker did not start: " + error);
  process.exitCode = 1;
});

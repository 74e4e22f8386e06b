// The checker's module as the page carries it: the text of the page's
// script "orvane-check-module", run under node as the browser runs it, and
// a check of a setup file's bytes through it as the page makes one.
"use strict";
const fs = require("fs");
const vm = require("vm");

// The module's factory, from the page itself: the very code the page runs.
function moduleOfPage(pagePath) {
  const page = fs.readFileSync(pagePath, "utf8");
  const found = page.match(/<script id="orvane-check-module">\n([\s\S]*?)\n<\/script>/);
  if (!found) throw new Error(pagePath + " holds no script orvane-check-module");
  const context = { require, process, console, Buffer, TextDecoder, TextEncoder, WebAssembly, URL,
                    setTimeout, clearTimeout, __dirname: "/", __filename: "/orvane-check-module.js" };
  context.globalThis = context;
  vm.createContext(context);
  vm.runInContext(found[1] + "\nglobalThis.OrvaneCheckModule = OrvaneCheckModule;", context);
  return context.OrvaneCheckModule;
}

// Under node the module's exit would end the process: a quit handler keeps it.
async function startChecker(pagePath) {
  return moduleOfPage(pagePath)({ print() {}, printErr() {}, quit(status, toThrow) { throw toThrow; } });
}

// What the page does with a file's bytes: only those the reading looks at.
function check(checker, bytes, fps) {
  const taken = bytes.subarray(0, checker._orvane_page_bytes_read());
  const pointer = checker._malloc(taken.length + 1);
  try {
    checker.HEAPU8.set(taken, pointer);
    return JSON.parse(checker.ccall("orvane_page_check", "string", ["number", "number", "number"],
                                    [pointer, taken.length, fps]));
  } finally {
    checker._free(pointer);
  }
}

module.exports = { startChecker, check };

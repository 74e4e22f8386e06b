// What both fuzz targets share: the plug-in's code linked with the in-process
// host, a simulator folder of their own, and a way to put the plug-in back to
// its state at load between two inputs.
#ifndef ORVANE_FUZZ_FUZZPLUGIN_H
#define ORVANE_FUZZ_FUZZPLUGIN_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Host.h"
#include "LinkedPlugin.h"
#include "Orvane_Internal.h"

namespace orvane_fuzz {

// The simulator folder, made on first use and removed at exit; its setup
// file is Resources/plugins/Orvane/Orvane.ini.
const std::string& SimFolder();
// Its Resources/plugins/Orvane/Orvane.ini, beside the .xpl the host names.
std::string SetupFilePath();
void WriteSetupFile(const void* data, std::size_t size);

// Resets the plug-in and the host, attaches the plug-in's entry points and
// makes the host current.
void FreshHost(orvane_host::Host& host);

// Reports a broken invariant and aborts, which libFuzzer records as a crash.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The invariants of the doors at any moment: every step value 0..99, a door
// at rest exactly at 0 or 99, every flag within its values. `when` names the
// last operation in the report.
void CheckDoors(orvane_host::Host& host, const char* when);

}  // namespace orvane_fuzz

#endif  // ORVANE_FUZZ_FUZZPLUGIN_H

// The plug-in's code linked into a program as a shared library beside the
// in-process host, as the unit tests, the fuzz targets and the benchmarks run
// it (src/: orvane_add_linked_plugin).
#ifndef ORVANE_TESTS_LINKEDPLUGIN_H
#define ORVANE_TESTS_LINKEDPLUGIN_H

#include "Host.h"

// Puts the plug-in's static data back to what loading its library gave: every
// byte of the library's .data and .bss as they were before main, when of its
// code only its own initialisers had run. That covers every static it has,
// file-static ones and ones added later too (PluginImage.h).
void ResetPluginToLoadState();

// The linked plug-in's five entry points, for Host::attach.
orvane_host::PluginEntryPoints LinkedPluginEntryPoints();

#endif  // ORVANE_TESTS_LINKEDPLUGIN_H

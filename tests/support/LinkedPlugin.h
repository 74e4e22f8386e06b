// The plug-in's code linked into a program beside the in-process host, as
// the unit tests, the fuzz targets and the benchmarks run it.
#ifndef ORVANE_TESTS_LINKEDPLUGIN_H
#define ORVANE_TESTS_LINKEDPLUGIN_H

#include "Host.h"

// Puts every variable of the plug-in back to its value at load, as if the
// library had just been loaded.
void ResetPluginToLoadState();

// The linked plug-in's five entry points, for Host::attach.
orvane_host::PluginEntryPoints LinkedPluginEntryPoints();

#endif  // ORVANE_TESTS_LINKEDPLUGIN_H

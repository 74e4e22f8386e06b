// The release version, shown in the plug-in's description and in the
// release archive's name. The build reads it from this line.
#ifndef ORVANE_VERSION_H
#define ORVANE_VERSION_H
#define ORVANE_VERSION "1.00"
#endif

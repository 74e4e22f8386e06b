// Stand-in for the SDK's XPLMUtilities.h (see XPLMDefs.h).
#ifndef XPLMUtilities_h
#define XPLMUtilities_h
#include "XPLMDefs.h"

XPLM_API void XPLMGetSystemPath(char* outSystemPath);
XPLM_API void XPLMDebugString(const char* inString);

#endif

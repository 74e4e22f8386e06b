// Stand-in for the SDK's XPLMProcessing.h (see XPLMDefs.h).
#ifndef XPLMProcessing_h
#define XPLMProcessing_h
#include "XPLMDefs.h"

typedef float (*XPLMFlightLoop_f)(float inElapsedSinceLastCall, float inElapsedTimeSinceLastFlightLoop,
                                  int inCounter, void* inRefcon);

XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval, void* inRefcon);
XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon);

#endif

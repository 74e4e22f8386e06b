// The simulator's operations and types the host provides beyond those the
// Orvane plug-in calls (src/Orvane_XPLM.h declares those, and this header
// includes it): what a scripting plug-in an aircraft carries calls besides,
// written from the simulator's published plug-in interface. The host
// defines and exports them (xplm_more.cpp); the test tree's plug-ins that
// behave like an aircraft's scripts include this header to call them.
#ifndef ORVANE_XPLM_MORE_H
#define ORVANE_XPLM_MORE_H

#include "Orvane_XPLM.h"

#if defined(ORVANE_XPLM_SDK)
#error "the host's declarations are its own, not the SDK's"
#endif

typedef void* XPLMFlightLoopID;
typedef int XPLMFlightLoopPhaseType;
typedef void* XPLMMenuID;
typedef void (*XPLMMenuHandler_f)(void* inMenuRef, void* inItemRef);

enum {
    xplm_FlightLoop_Phase_BeforeFlightModel = 0,
    xplm_FlightLoop_Phase_AfterFlightModel = 1
};

// What XPLMCreateFlightLoop is given; structSize is the size of the caller's
// struct, so that the simulator can tell versions of it apart.
typedef struct {
    int structSize;
    XPLMFlightLoopPhaseType phase;
    XPLMFlightLoop_f callbackFunc;
    void* refcon;
} XPLMCreateFlightLoop_t;

// Data access: the types of a dataref, whether a handle is one of a live
// dataref, whether it may be written, and the typed reads and writes. An
// array read with NULL values gives the array's size.
ORVANE_XPLM_API XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef inDataRef);
ORVANE_XPLM_API int XPLMIsDataRefGood(XPLMDataRef inDataRef);
ORVANE_XPLM_API int XPLMCanWriteDataRef(XPLMDataRef inDataRef);
ORVANE_XPLM_API void XPLMSetDatai(XPLMDataRef inDataRef, int inValue);
ORVANE_XPLM_API float XPLMGetDataf(XPLMDataRef inDataRef);
ORVANE_XPLM_API void XPLMSetDataf(XPLMDataRef inDataRef, float inValue);
ORVANE_XPLM_API double XPLMGetDatad(XPLMDataRef inDataRef);
ORVANE_XPLM_API void XPLMSetDatad(XPLMDataRef inDataRef, double inValue);
ORVANE_XPLM_API int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax);
ORVANE_XPLM_API void XPLMSetDatavi(XPLMDataRef inDataRef, int* inValues, int inOffset, int inCount);
ORVANE_XPLM_API int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax);
ORVANE_XPLM_API void XPLMSetDatavf(XPLMDataRef inDataRef, float* inValues, int inOffset, int inCount);
ORVANE_XPLM_API int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes);
ORVANE_XPLM_API void XPLMSetDatab(XPLMDataRef inDataRef, void* inValue, int inOffset, int inLength);

// Processing: flight loops made unscheduled for a phase of the frame, then
// scheduled (> 0 seconds, < 0 frames, 0 not at all; from now, or from the
// last call), and destroyed; the time since the simulator started.
ORVANE_XPLM_API XPLMFlightLoopID XPLMCreateFlightLoop(XPLMCreateFlightLoop_t* inParams);
ORVANE_XPLM_API void XPLMDestroyFlightLoop(XPLMFlightLoopID inFlightLoopID);
ORVANE_XPLM_API void XPLMScheduleFlightLoop(XPLMFlightLoopID inFlightLoopID, float inInterval, int inRelativeToNow);
ORVANE_XPLM_API float XPLMGetElapsedTime(void);

// Menus: the Plugins menu, menus of one's own (in the menu bar, or on one's
// own item of a menu), items appended to them.
ORVANE_XPLM_API XPLMMenuID XPLMFindPluginsMenu(void);
ORVANE_XPLM_API XPLMMenuID XPLMCreateMenu(const char* inName, XPLMMenuID inParentMenu, int inParentItem,
                                          XPLMMenuHandler_f inHandler, void* inMenuRef);
ORVANE_XPLM_API int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef,
                                       int inDeprecatedAndIgnored);
ORVANE_XPLM_API void XPLMDestroyMenu(XPLMMenuID inMenuID);

// Plug-ins: the loaded ones, counted and by index, whether one is enabled;
// the features a plug-in turns on for itself ("XPLM_USE_NATIVE_PATHS").
ORVANE_XPLM_API int XPLMCountPlugins(void);
ORVANE_XPLM_API XPLMPluginID XPLMGetNthPlugin(int inIndex);
ORVANE_XPLM_API int XPLMIsPluginEnabled(XPLMPluginID inPluginID);
ORVANE_XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable);

// Utilities: a folder's names (a full path without a separator at its end),
// NUL-terminated one after another and an empty one after the last, the
// index (when given) pointing at each and NULL after the last; 1 when all
// from inFirstReturn fitted. The separator of the caller's paths.
ORVANE_XPLM_API int XPLMGetDirectoryContents(const char* inDirectoryPath, int inFirstReturn, char* outFileNames,
                                             int inFileNameBufSize, char** outIndices, int inIndexCount,
                                             int* outTotalFiles, int* outReturnedFiles);
ORVANE_XPLM_API const char* XPLMGetDirectorySeparator(void);

// Planes: the file name (256 bytes) and full path (512 bytes) of aircraft N;
// 0 is the user's.
ORVANE_XPLM_API void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath);

#endif  // ORVANE_XPLM_MORE_H

// The simulator's operations beyond those the Orvane plug-in calls
// (XplmMore.h), forwarding to the current Host; each is safe with no current
// host and does nothing then. xplm_ops.cpp pulls this object out of the
// static library with the rest.
#include <type_traits>
#include <vector>

#include "Buffers.h"
#include "DirectoryContents.h"
#include "Format.h"
#include "Host.h"
#include "XplmMore.h"

using orvane_host::Host;

static_assert(std::is_same<XPLMMenuHandler_f, orvane_host::MenuHandlerFn>::value, "menu handler type");
static_assert(xplm_FlightLoop_Phase_BeforeFlightModel == orvane_host::kPhaseBeforeFlightModel &&
                  xplm_FlightLoop_Phase_AfterFlightModel == orvane_host::kPhaseAfterFlightModel,
              "flight loop phases");
static_assert(xplmType_Float == orvane_host::kTypeFloat && xplmType_Double == orvane_host::kTypeDouble &&
                  xplmType_FloatArray == orvane_host::kTypeFloatArray &&
                  xplmType_IntArray == orvane_host::kTypeIntArray && xplmType_Data == orvane_host::kTypeData,
              "dataref type flags");

// Referenced from xplm_ops.cpp, so that a program that uses the host links
// this object too.
int orvane_host_more_operations = 0;

// ---------------------------------------------------------------- Data access

ORVANE_XPLM_API XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef inDataRef) {
    Host* host = Host::current();
    return host ? host->datarefs.types(inDataRef) : 0;
}

ORVANE_XPLM_API int XPLMIsDataRefGood(XPLMDataRef inDataRef) {
    Host* host = Host::current();
    return host ? host->datarefs.isGood(inDataRef) : 0;
}

ORVANE_XPLM_API int XPLMCanWriteDataRef(XPLMDataRef inDataRef) {
    Host* host = Host::current();
    return host ? host->datarefs.canWrite(inDataRef) : 0;
}

ORVANE_XPLM_API void XPLMSetDatai(XPLMDataRef inDataRef, int inValue) {
    if (Host* host = Host::current()) host->datarefs.setInt(inDataRef, inValue);
}

ORVANE_XPLM_API float XPLMGetDataf(XPLMDataRef inDataRef) {
    Host* host = Host::current();
    return host ? host->datarefs.getFloat(inDataRef) : 0.0f;
}

ORVANE_XPLM_API void XPLMSetDataf(XPLMDataRef inDataRef, float inValue) {
    if (Host* host = Host::current()) host->datarefs.setFloat(inDataRef, inValue);
}

ORVANE_XPLM_API double XPLMGetDatad(XPLMDataRef inDataRef) {
    Host* host = Host::current();
    return host ? host->datarefs.getDouble(inDataRef) : 0.0;
}

ORVANE_XPLM_API void XPLMSetDatad(XPLMDataRef inDataRef, double inValue) {
    if (Host* host = Host::current()) host->datarefs.setDouble(inDataRef, inValue);
}

ORVANE_XPLM_API int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax) {
    Host* host = Host::current();
    return host ? host->datarefs.getIntArray(inDataRef, outValues, inOffset, inMax) : 0;
}

ORVANE_XPLM_API void XPLMSetDatavi(XPLMDataRef inDataRef, int* inValues, int inOffset, int inCount) {
    if (Host* host = Host::current()) host->datarefs.setIntArray(inDataRef, inValues, inOffset, inCount);
}

ORVANE_XPLM_API int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax) {
    Host* host = Host::current();
    return host ? host->datarefs.getFloatArray(inDataRef, outValues, inOffset, inMax) : 0;
}

ORVANE_XPLM_API void XPLMSetDatavf(XPLMDataRef inDataRef, float* inValues, int inOffset, int inCount) {
    if (Host* host = Host::current()) host->datarefs.setFloatArray(inDataRef, inValues, inOffset, inCount);
}

ORVANE_XPLM_API int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes) {
    Host* host = Host::current();
    return host ? host->datarefs.getData(inDataRef, outValue, inOffset, inMaxBytes) : 0;
}

ORVANE_XPLM_API void XPLMSetDatab(XPLMDataRef inDataRef, void* inValue, int inOffset, int inLength) {
    if (Host* host = Host::current()) host->datarefs.setData(inDataRef, inValue, inOffset, inLength);
}

// ---------------------------------------------------------------- Processing

ORVANE_XPLM_API XPLMFlightLoopID XPLMCreateFlightLoop(XPLMCreateFlightLoop_t* inParams) {
    Host* host = Host::current();
    if (!host) return nullptr;
    if (!inParams) {
        host->faults.add("XPLMCreateFlightLoop without its parameters; refused");
        return nullptr;
    }
    // A later SDK's struct may be longer; a shorter one lacks fields.
    if (inParams->structSize < static_cast<int>(sizeof(XPLMCreateFlightLoop_t))) {
        host->faults.add("XPLMCreateFlightLoop with a structSize of " + orvane_host::formatInteger(inParams->structSize) +
                         ", less than the " + orvane_host::formatInteger(sizeof(XPLMCreateFlightLoop_t)) +
                         " bytes of its fields; refused");
        return nullptr;
    }
    return host->loops.createLoop(inParams->phase, inParams->callbackFunc, inParams->refcon);
}

ORVANE_XPLM_API void XPLMDestroyFlightLoop(XPLMFlightLoopID inFlightLoopID) {
    if (Host* host = Host::current()) host->loops.destroyLoop(inFlightLoopID);
}

ORVANE_XPLM_API void XPLMScheduleFlightLoop(XPLMFlightLoopID inFlightLoopID, float inInterval, int inRelativeToNow) {
    if (Host* host = Host::current()) host->loops.scheduleLoop(inFlightLoopID, inInterval, inRelativeToNow != 0);
}

// A wall timer in X-Plane, which counts on while the simulator is paused:
// here the simulated clock, which a pause does not stop either.
ORVANE_XPLM_API float XPLMGetElapsedTime(void) {
    Host* host = Host::current();
    return host ? static_cast<float>(host->loops.now()) : 0.0f;
}

// ---------------------------------------------------------------- Menus

ORVANE_XPLM_API XPLMMenuID XPLMFindPluginsMenu(void) {
    Host* host = Host::current();
    return host ? host->menus.pluginsMenu() : nullptr;
}

ORVANE_XPLM_API XPLMMenuID XPLMCreateMenu(const char* inName, XPLMMenuID inParentMenu, int inParentItem,
                                          XPLMMenuHandler_f inHandler, void* inMenuRef) {
    Host* host = Host::current();
    return host ? host->menus.create(inName, inParentMenu, inParentItem, inHandler, inMenuRef) : nullptr;
}

ORVANE_XPLM_API int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef, int) {
    Host* host = Host::current();
    return host ? host->menus.append(inMenu, inItemName, inItemRef) : -1;
}

ORVANE_XPLM_API void XPLMDestroyMenu(XPLMMenuID inMenuID) {
    if (Host* host = Host::current()) host->menus.destroy(inMenuID);
}

// ---------------------------------------------------------------- Plug-ins

ORVANE_XPLM_API int XPLMCountPlugins(void) {
    Host* host = Host::current();
    return host ? host->plugins.count() : 0;
}

ORVANE_XPLM_API XPLMPluginID XPLMGetNthPlugin(int inIndex) {
    Host* host = Host::current();
    return host ? host->plugins.nth(inIndex) : XPLM_NO_PLUGIN_ID;
}

ORVANE_XPLM_API int XPLMIsPluginEnabled(XPLMPluginID inPluginID) {
    Host* host = Host::current();
    return host ? host->plugins.isEnabled(inPluginID) : 0;
}

ORVANE_XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable) {
    Host* host = Host::current();
    if (!host) return;
    orvane_host::Plugin* caller = host->loaded.current();
    const std::string feature = inFeature ? inFeature : "";
    if (caller && !caller->enableFeature(feature, inEnable != 0))
        host->faults.add("XPLMEnableFeature for " + feature + ", a feature X-Plane does not have; ignored");
}

// ---------------------------------------------------------------- Utilities

ORVANE_XPLM_API int XPLMGetDirectoryContents(const char* inDirectoryPath, int inFirstReturn, char* outFileNames,
                                             int inFileNameBufSize, char** outIndices, int inIndexCount,
                                             int* outTotalFiles, int* outReturnedFiles) {
    Host* host = Host::current();
    std::vector<std::string> names;
    bool there = false;
    if (host && inDirectoryPath) {
        const orvane_host::Plugin* caller = host->loaded.current();
        std::string folder = inDirectoryPath;
        there = (!caller || caller->takenPath(inDirectoryPath, &folder)) && orvane_host::folderNames(folder, &names);
    }
    return orvane_host::directoryContents(there ? &names : nullptr, inFirstReturn, outFileNames, inFileNameBufSize,
                                          outIndices, inIndexCount, outTotalFiles, outReturnedFiles);
}

ORVANE_XPLM_API const char* XPLMGetDirectorySeparator(void) {
    Host* host = Host::current();
    const orvane_host::Plugin* caller = host ? host->loaded.current() : nullptr;
    if (caller) return caller->separator();
#if defined(_WIN32)
    return "\\";
#else
    return "/";
#endif
}

// ---------------------------------------------------------------- Planes

ORVANE_XPLM_API void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath) {
    Host* host = Host::current();
    std::string file, path;
    // Only the user's aircraft is modelled.
    if (host && inIndex == 0 && !host->aircraftPath().empty()) {
        const std::string& aircraft = host->aircraftPath();
        const std::size_t slash = aircraft.find_last_of("/\\");
        file = slash == std::string::npos ? aircraft : aircraft.substr(slash + 1);
        path = host->givenPath(aircraft, false);
    }
    if (!host) return;
    orvane_host::copyToBuffer(file, outFileName, orvane_host::kAircraftFileBufferSize);
    orvane_host::copyToBuffer(path, outPath, orvane_host::kAircraftPathBufferSize);
}

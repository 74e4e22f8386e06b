// A stand-in for the X-Plane SDK's XPLMDefs.h, written for our build test
// from the published interface: it has the SDK's file names and the few
// declarations the plug-in uses, nothing more. Not the SDK.
#ifndef XPLMDefs_h
#define XPLMDefs_h

#if !defined(XPLM200) || !defined(XPLM210)
#error "the build must say which SDK level the plug-in is written for"
#endif

#if !defined(IBM) || !defined(APL) || !defined(LIN) || (IBM + APL + LIN) != 1
#error "exactly one of IBM, APL and LIN must be 1"
#endif

#ifdef __cplusplus
#define ORVANE_FAKE_SDK_C extern "C"
#else
#define ORVANE_FAKE_SDK_C
#endif

#if IBM
#define PLUGIN_API ORVANE_FAKE_SDK_C __declspec(dllexport)
#define XPLM_API ORVANE_FAKE_SDK_C __declspec(dllimport)
#else
#define PLUGIN_API ORVANE_FAKE_SDK_C __attribute__((visibility("default")))
#define XPLM_API ORVANE_FAKE_SDK_C __attribute__((visibility("default")))
#endif

typedef int XPLMPluginID;
#define XPLM_NO_PLUGIN_ID (-1)
#define XPLM_PLUGIN_XPLANE (0)

enum {
    xplm_ShiftFlag = 1,
    xplm_OptionAltFlag = 2,
    xplm_ControlFlag = 4,
    xplm_DownFlag = 8,
    xplm_UpFlag = 16
};
typedef int XPLMKeyFlags;

#endif

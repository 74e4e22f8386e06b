// Stand-in for the SDK's XPLMDisplay.h (see XPLMDefs.h).
#ifndef XPLMDisplay_h
#define XPLMDisplay_h
#include "XPLMDefs.h"

typedef void* XPLMHotKeyID;
typedef void (*XPLMHotKey_f)(void* inRefcon);

XPLM_API XPLMHotKeyID XPLMRegisterHotKey(char inVirtualKey, XPLMKeyFlags inFlags, const char* inDescription,
                                         XPLMHotKey_f inCallback, void* inRefcon);
XPLM_API void XPLMUnregisterHotKey(XPLMHotKeyID inHotKey);
XPLM_API void XPLMGetHotKeyInfo(XPLMHotKeyID inHotKey, char* outVirtualKey, XPLMKeyFlags* outFlags,
                                char* outDescription, XPLMPluginID* outPlugin);

#endif

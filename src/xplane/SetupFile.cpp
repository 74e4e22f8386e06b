// The setup file at start-up: where it is, formed from what the host says of
// the plug-in and of its own folder, and its reading into the doors.
#include <cstdio>
#include <cstring>

#include "Orvane_Plugin.h"
#include "SetupLog.h"
#include "SetupPath.h"

char Orvane_PluginINIFile[Orvane_PathSize];

static const char Orvane_SetupFileName[] = "Orvane.ini";

// The folders the simulator looks in for a plug-in's binary, for each
// platform and for the older fat layout; the plug-in's own files sit in the
// folder above.
static const char* const Orvane_PlatformFolders[] = {"win_x64", "lin_x64", "mac_x64", "64", "32"};

// The length of a path's folder part, its last separator included; 0 when
// the first inLength characters hold no separator.
static size_t Orvane_FolderLength(const char* inPath, size_t inLength) {
    while (inLength > 0 && strchr(Orvane_PlatformPathStyle.Separators, inPath[inLength - 1]) == NULL) --inLength;
    return inLength;
}

// The setup file beside the loaded .xpl, whatever its folder is called, and
// inside an aircraft too. 1 when formed, 0 when the host gives no path to
// form it from, -1 when it is too long for Orvane_PluginINIFile.
static int Orvane_FormPathBesidePlugin() {
    char pluginPath[Orvane_PathSize];
    memset(pluginPath, 0, sizeof(pluginPath));
    XPLMGetPluginInfo(XPLMGetMyID(), NULL, pluginPath, NULL, NULL);
    pluginPath[sizeof(pluginPath) - 1] = '\0';
    const size_t length = strlen(pluginPath);
    size_t folder = Orvane_FolderLength(pluginPath, length);
    if (folder == 0) return 0;
    // A path that fills the whole buffer may have been cut short.
    if (length >= sizeof(pluginPath) - 1) return -1;
    const size_t parent = Orvane_FolderLength(pluginPath, folder - 1);
    for (size_t i = 0; i < sizeof(Orvane_PlatformFolders) / sizeof(Orvane_PlatformFolders[0]); ++i) {
        const char* name = Orvane_PlatformFolders[i];
        if (folder - 1 - parent == strlen(name) && memcmp(pluginPath + parent, name, strlen(name)) == 0) {
            folder = parent;
            break;
        }
    }
    if (folder + strlen(Orvane_SetupFileName) >= sizeof(Orvane_PluginINIFile)) return -1;
    memcpy(Orvane_PluginINIFile, pluginPath, folder);
    Orvane_PluginINIFile[folder] = '\0';
    strcat(Orvane_PluginINIFile, Orvane_SetupFileName);
    return 1;
}

// The setup file in Resources/plugins/Orvane/ of the simulator's folder, for
// a host that does not say where the plug-in was loaded from. 1 when formed,
// -1 when too long.
static int Orvane_FormPathInSystemFolder() {
    XPLMGetSystemPath(Orvane_PluginINIFile);
    Orvane_PluginINIFile[sizeof(Orvane_PluginINIFile) - 1] = '\0';
    size_t systemLength = strlen(Orvane_PluginINIFile);
    if (systemLength + strlen(Orvane_PlatformPathStyle.SetupFolder) + strlen(Orvane_SetupFileName) >=
        sizeof(Orvane_PluginINIFile)) {
        return -1;
    }
    strcat(Orvane_PluginINIFile, Orvane_PlatformPathStyle.SetupFolder);
    strcat(Orvane_PluginINIFile, Orvane_SetupFileName);
    return 1;
}

// Fills Orvane_PluginINIFile with the setup file's path and logs it. A path
// too long for the buffer leaves it empty, which opens nothing, rather than
// a cut-off path that might name some other file.
void Orvane_FormSetupFilePath() {
    memset(Orvane_PluginINIFile, 0, sizeof(Orvane_PluginINIFile));
    int formed = Orvane_FormPathBesidePlugin();
    if (formed == 0) formed = Orvane_FormPathInSystemFolder();
    if (formed < 0) {
        Orvane_PluginINIFile[0] = '\0';
        XPLMDebugString("Orvane - setup file path too long, will use defaults\n");
        return;
    }
    if (Orvane_PlatformPathStyle.Convert != NULL) {
        char converted[Orvane_PathSize];
        if (Orvane_PlatformPathStyle.Convert(Orvane_PluginINIFile, converted, sizeof(converted)) == 0) {
            strcpy(Orvane_PluginINIFile, converted);
        } else {
            XPLMDebugString("Orvane - Unable to convert Orvane_PluginINIFile path\n");
        }
    }
    char message[Orvane_PathSize + 32];
    snprintf(message, sizeof(message), "Orvane - setup file %s\n", Orvane_PluginINIFile);
    XPLMDebugString(message);
}

static void Orvane_WriteToHostLog(const char* inText, void*) { XPLMDebugString(inText); }
static const Orvane_Log Orvane_HostLog = {Orvane_WriteToHostLog, NULL};

int Orvane_ParseSetupFile(const char* inPath) {
    return Orvane_ApplySettings(Orvane_ReadSetupBytesLogged(Orvane_ReadSetupFileBytes(inPath), Orvane_HostLog),
                                Orvane_DoorStates, Orvane_Hotkeys);
}

// Every slot is cleared, also when no file is found.
int Orvane_GetSetupFileValues() {
    Orvane_ClearHotkeySlots(Orvane_Hotkeys);
    const Orvane_Settings settings = Orvane_LoadSetupBytes(Orvane_ReadSetupFileBytes(Orvane_PluginINIFile), Orvane_HostLog);
    return Orvane_ApplySettings(settings, Orvane_DoorStates, Orvane_Hotkeys) == Orvane_SetupRead ? 1 : 0;
}

// A plug-in linked without the libSystem stub: the C library's names are
// then looked up flat, as no Mac build does.
#include <string.h>

int XPluginStart(char* name, char* signature, char* description) {
    strcpy(name, signature);
    strcpy(description, signature);
    return 1;
}
void XPluginStop(void) {}
int XPluginEnable(void) { return 1; }
void XPluginDisable(void) {}
void XPluginReceiveMessage(int from, int message, void* param) { (void)from, (void)message, (void)param; }

// Four of a plug-in's five entry points; the fifth name is a variable.
int XPluginStart(char* name, char* signature, char* description) {
    name[0] = signature[0] = description[0] = 0;
    return 1;
}
void XPluginStop(void) {}
int XPluginEnable(void) { return 1; }
void XPluginReceiveMessage(int from, int message, void* param) {
    (void)from, (void)message, (void)param;
}
int XPluginDisable = 0;

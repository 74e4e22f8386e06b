// The plug-in's name and signature, as XPluginStart gives them to X-Plane.
// orvane-sim knows Orvane among the plug-ins of a simulator folder by its
// signature, whatever the folder it is installed in.
#ifndef ORVANE_IDENTITY_H
#define ORVANE_IDENTITY_H
#define ORVANE_PLUGIN_NAME "Orvane"
#define ORVANE_PLUGIN_SIGNATURE "kestrine.projects.orvane"
#endif

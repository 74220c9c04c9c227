#pragma once
// The module's three exports: the browser finds these by name.

#include "platform/app/np_plugin.h"

extern "C" {

/// Fills the browser's table with the nine plug-in functions.
NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs);
/// Keeps the browser's function table and initialises the plug-in.
NPError NP_PluginInit(NPNetscapeFuncs* browserFuncs);
NPError NP_PluginShutdown(void);
}

/*
 * Links the browser to the NPP functions: calls for instances, windows and streams go through the
 * table filled here, while start-up and shutdown reach NPP_Initialize and NPP_Shutdown directly.
 */
#include "shell/np_entry.h"

#include "shell/browser_services.h"
#include "shell/plugin_functions.h"

extern "C" {

NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs) {
    if (pluginFuncs == nullptr) return NPERR_GENERIC_ERROR;
    pluginFuncs->newp = NPP_New;
    pluginFuncs->destroy = NPP_Destroy;
    pluginFuncs->setwindow = NPP_SetWindow;
    pluginFuncs->newstream = NPP_NewStream;
    pluginFuncs->destroystream = NPP_DestroyStream;
    pluginFuncs->asfile = NPP_StreamAsFile;
    pluginFuncs->writeready = NPP_WriteReady;
    pluginFuncs->write = NPP_Write;
    pluginFuncs->print = NPP_Print;
    return NPERR_NO_ERROR;
}

NPError NP_PluginInit(NPNetscapeFuncs* browserFuncs) {
    // Comes first so that the browser's functions are already set when NPP_Initialize runs.
    SetBrowserFunctions(browserFuncs);
    NPP_Initialize();
    return NPERR_NO_ERROR;
}

NPError NP_PluginShutdown(void) {
    NPP_Shutdown();
    return NPERR_NO_ERROR;
}
}

#pragma once
// The module's one call into the browser, and the two things it needs for it: the browser's
// function table (kept by NP_PluginInit) and the current instance (the latest NPP_New).

#include "platform/app/np_plugin.h"

/// Keeps the browser's function table for the module's lifetime.
void SetBrowserFunctions(NPNetscapeFuncs* functions);
/// Remembers the instance every browser call is made for.
void SetCurrentInstance(NPP instance);
/// The instance of the latest NPP_New, or NULL before the first.
NPP GetCurrentInstance();

/// Asks the browser to show url in the window named target ("" lets the browser choose), or, with
/// a NULL target, to fetch url and deliver it back as a stream. The browser's answer is not looked
/// at; without a browser table nothing is asked.
void NPN_GetURL(const char* url, const char* target);

/*
 * Keeps the browser's function table and the current instance in two module-wide variables and
 * asks the browser for pages with them; a missing table or geturl entry drops the request
 * silently.
 */
#include "shell/browser_services.h"

namespace {

NPNetscapeFuncs* g_browserFunctions = nullptr;
NPP g_currentInstance = nullptr;

}  // namespace

void SetBrowserFunctions(NPNetscapeFuncs* functions) {
    g_browserFunctions = functions;
}

void SetCurrentInstance(NPP instance) {
    g_currentInstance = instance;
}

NPP GetCurrentInstance() {
    return g_currentInstance;
}

void NPN_GetURL(const char* url, const char* target) {
    if (g_browserFunctions == nullptr || g_browserFunctions->geturl == nullptr) return;
    g_browserFunctions->geturl(g_currentInstance, url, target);
}

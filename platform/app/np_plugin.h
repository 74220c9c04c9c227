#pragma once
// The plug-in interface between a browser (the host) and a plug-in module: the three entry
// points a module exports, the plug-in functions it hands the browser, the one browser function
// it calls, and the records they pass. Plain C so that either side can be built on its own.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t NPError;
typedef char* NPMIMEType;
typedef unsigned char NPBool;

/* Error codes: the only ones either side uses. */
enum { NPERR_NO_ERROR = 0, NPERR_GENERIC_ERROR = 1, NPERR_INVALID_INSTANCE_ERROR = 2 };

/* Stream delivery types; a plug-in answering NP_ASFILEONLY gets the stream as a local file. */
enum { NP_NORMAL = 1, NP_SEEK = 2, NP_ASFILE = 3, NP_ASFILEONLY = 4 };

/* Embedding modes passed to NPP_New. */
enum { NP_EMBED = 1, NP_FULL = 2 };

/* One plug-in instance: pdata is the plug-in's, ndata the browser's. */
typedef struct _NPP {
    void* pdata;
    void* ndata;
} NPP_t;
typedef NPP_t* NPP;

typedef struct _NPRect {
    uint16_t top, left, bottom, right;
} NPRect;

/* The window the browser gives an instance. window is the browser's native window handle:
   here the address of the host's widget. */
typedef struct _NPWindow {
    void* window;
    int32_t x, y;
    uint32_t width, height;
    NPRect clipRect;
    int32_t type;
} NPWindow;

/* A stream the browser delivers: pdata is the plug-in's, ndata the browser's. url is the text
   the stream was requested with. */
typedef struct _NPStream {
    void* pdata;
    void* ndata;
    const char* url;
    uint32_t end;
    uint32_t lastmodified;
    void* notifyData;
} NPStream;

typedef struct _NPSavedData {
    int32_t len;
    void* buf;
} NPSavedData;

typedef struct _NPPrint {
    uint16_t mode;
    void* print;
} NPPrint;

typedef NPError (*NPP_NewProcPtr)(NPMIMEType pluginType, NPP instance, uint16_t mode, int16_t argc,
                                  char* argn[], char* argv[], NPSavedData* saved);
typedef NPError (*NPP_DestroyProcPtr)(NPP instance, NPSavedData** save);
typedef NPError (*NPP_SetWindowProcPtr)(NPP instance, NPWindow* window);
typedef NPError (*NPP_NewStreamProcPtr)(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                                        uint16_t* stype);
typedef NPError (*NPP_DestroyStreamProcPtr)(NPP instance, NPStream* stream, NPError reason);
typedef void (*NPP_StreamAsFileProcPtr)(NPP instance, NPStream* stream, const char* fname);
typedef int32_t (*NPP_WriteReadyProcPtr)(NPP instance, NPStream* stream);
typedef int32_t (*NPP_WriteProcPtr)(NPP instance, NPStream* stream, int32_t offset, int32_t len,
                                    void* buffer);
typedef void (*NPP_PrintProcPtr)(NPP instance, NPPrint* platformPrint);

/* The table of plug-in functions a module fills in NP_GetEntryPoints. */
typedef struct _NPPluginFuncs {
    uint16_t size;
    uint16_t version;
    NPP_NewProcPtr newp;
    NPP_DestroyProcPtr destroy;
    NPP_SetWindowProcPtr setwindow;
    NPP_NewStreamProcPtr newstream;
    NPP_DestroyStreamProcPtr destroystream;
    NPP_StreamAsFileProcPtr asfile;
    NPP_WriteReadyProcPtr writeready;
    NPP_WriteProcPtr write;
    NPP_PrintProcPtr print;
} NPPluginFuncs;

typedef NPError (*NPN_GetURLProcPtr)(NPP instance, const char* url, const char* target);

/* The table of browser functions handed to NP_PluginInit. */
typedef struct _NPNetscapeFuncs {
    uint16_t size;
    uint16_t version;
    NPN_GetURLProcPtr geturl;
} NPNetscapeFuncs;

/* The module's exports. */
typedef NPError (*NP_GetEntryPointsFunc)(NPPluginFuncs* pluginFuncs);
typedef NPError (*NP_PluginInitFunc)(NPNetscapeFuncs* browserFuncs);
typedef NPError (*NP_PluginShutdownFunc)(void);

#ifdef __cplusplus
}
#endif

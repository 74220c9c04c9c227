#pragma once
// The plug-in functions the module hands the browser (NP_GetEntryPoints), and the removal of an
// instance's plug-in window.

#include "platform/app/np_plugin.h"

struct PluginInstance;

/// Stream marks kept in a stream's plug-in data word.
enum : int { STREAM_CHAT_DOCUMENT = 0, STREAM_DOWNLOAD = 1 };

/// The answer of NPP_WriteReady: any amount is accepted.
inline constexpr int32_t STREAM_BUFFER_ANY = 0x0FFFFFFF;

NPError NPP_Initialize();
NPError NPP_Shutdown();
NPError NPP_New(NPMIMEType pluginType, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
                NPSavedData* saved);
NPError NPP_Destroy(NPP instance, NPSavedData** save);
NPError NPP_SetWindow(NPP instance, NPWindow* window);
NPError NPP_NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype);
void NPP_StreamAsFile(NPP instance, NPStream* stream, const char* fname);
int32_t NPP_WriteReady(NPP instance, NPStream* stream);
int32_t NPP_Write(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
NPError NPP_DestroyStream(NPP instance, NPStream* stream, NPError reason);
void NPP_Print(NPP instance, NPPrint* platformPrint);

/// Gives the browser's window its own procedure back, detaches it, deletes the plug-in window
/// (and with it the chat window) and clears the record's window.
void DestroyPluginWindow(PluginInstance* record);

#include "shell/plugin_functions.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/wnd/message_box.h"
#include "shell/browser_services.h"
#include "shell/plugin_instance.h"
#include "shell/plugin_wnd.h"

namespace {

constexpr char kChatMimeType[] = "application/x-chat";
constexpr char kPictureEnding[] = ".gif";
constexpr std::size_t kEndingLength = sizeof(kPictureEnding) - 1;

PluginInstance* RecordOf(NPP instance) {
    return instance == nullptr ? nullptr : static_cast<PluginInstance*>(instance->pdata);
}

// A stream is the chat document when its type is the chat type and its URL does not end in the
// picture ending; a URL of four characters or fewer has no ending.
int StreamMark(const char* type, const char* url) {
    const std::size_t urlLength = url == nullptr ? 0 : std::strlen(url);
    const char* ending = urlLength > kEndingLength ? url + urlLength - kEndingLength : "";
    const bool chatType = type != nullptr && strcasecmp(type, kChatMimeType) == 0;
    return chatType && strcasecmp(ending, kPictureEnding) != 0 ? STREAM_CHAT_DOCUMENT : STREAM_DOWNLOAD;
}

int MarkOf(const NPStream* stream) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(stream->pdata));
}

// ---- a chat document that arrives before the window is kept as a private copy ----

bool CopyInto(const char* source, int target) {
    const int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0 || write(target, buffer, static_cast<std::size_t>(got)) != got) {
            ok = false;
            break;
        }
    }
    close(in);
    return ok;
}

void DiscardPendingChatFile(PluginInstance* record) {
    if (record->pendingChatFile.empty()) return;
    unlink(record->pendingChatFile.c_str());
    record->pendingChatFile.clear();
}

// The browser may remove its file once the call returns, so the document is copied; a later
// document replaces an earlier one.
void KeepPendingChatFile(PluginInstance* record, const char* fname) {
    DiscardPendingChatFile(record);
    std::error_code error;
    std::string path = (std::filesystem::temp_directory_path(error) / "npzelto-chat-XXXXXX").string();
    if (error) return;
    const int target = mkstemp(path.data());
    if (target < 0) return;
    const bool copied = CopyInto(fname, target);
    close(target);
    if (!copied) {
        unlink(path.c_str());
        return;
    }
    record->pendingChatFile = std::move(path);
}

// Hands a kept document to the window. The record is not touched after the call: reading the
// document may pump messages, and the browser may destroy the instance meanwhile.
void DeliverPendingChatFile(PluginInstance* record) {
    if (record->pendingChatFile.empty()) return;
    const std::string path = std::move(record->pendingChatFile);
    record->pendingChatFile.clear();
    record->window->OpenChatFile(path.c_str());
    unlink(path.c_str());
}

// ---- set-window steps ----

// Takes over the browser's window; on failure the object is dropped, so the next window is
// tried afresh.
bool AttachPluginWindow(PluginInstance* record, HWND browserWindow) {
    record->window = new CPluginWnd;
    if (!record->window->SubclassWindow(browserWindow)) {
        delete record->window;
        record->window = nullptr;
        MessageBox(nullptr, "SubclassWindow Failed", "Plug-in-test", MB_OK);
        return false;
    }
    record->window->m_instance = record;
    record->window->ShowChatWindow();
    return true;
}

// Sizes the plug-in window by the outer size of the window the browser gave now. A later window
// that nobody holds is looked at through a short attachment: the window system knows only the
// windows it was handed.
void ResizePluginWindow(CPluginWnd* pluginWnd, HWND browserWindow) {
    CWnd visitor;
    CWnd* browser = CWnd::FromHandle(browserWindow);
    if (browser == nullptr) {
        if (!visitor.Attach(browserWindow)) return;
        browser = &visitor;
    }
    CRect outer;
    browser->GetWindowRect(&outer);
    pluginWnd->OnSize(SIZE_RESTORED, outer.Width(), outer.Height());
    browser->Invalidate(TRUE);
    browser->UpdateWindow();
    if (browser == &visitor) visitor.Detach();
}

}  // namespace

NPError NPP_Initialize() {
    return NPERR_NO_ERROR;
}

NPError NPP_Shutdown() {
    return NPERR_NO_ERROR;
}

NPError NPP_New(NPMIMEType, NPP instance, uint16_t mode, int16_t, char*[], char*[], NPSavedData*) {
    if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
    auto* record = new PluginInstance;
    record->mode = mode;
    instance->pdata = record;
    SetCurrentInstance(instance);
    return NPERR_NO_ERROR;
}

NPError NPP_Destroy(NPP instance, NPSavedData**) {
    PluginInstance* record = RecordOf(instance);
    if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
    if (record == nullptr) return NPERR_NO_ERROR;
    DestroyPluginWindow(record);
    DiscardPendingChatFile(record);
    instance->pdata = nullptr;
    delete record;
    return NPERR_NO_ERROR;
}

NPError NPP_SetWindow(NPP instance, NPWindow* window) {
    if (window == nullptr) return NPERR_GENERIC_ERROR;
    if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
    PluginInstance* record = RecordOf(instance);
    if (record == nullptr) return NPERR_GENERIC_ERROR;

    HWND browserWindow = static_cast<HWND>(window->window);
    if (browserWindow == nullptr) {
        DestroyPluginWindow(record);
        return NPERR_NO_ERROR;
    }
    if (record->window == nullptr && !AttachPluginWindow(record, browserWindow)) return NPERR_GENERIC_ERROR;
    ResizePluginWindow(record->window, browserWindow);
    DeliverPendingChatFile(record);
    return NPERR_NO_ERROR;
}

NPError NPP_NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool, uint16_t* stype) {
    if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
    if (stream == nullptr) return NPERR_GENERIC_ERROR;
    stream->pdata = reinterpret_cast<void*>(static_cast<std::intptr_t>(StreamMark(type, stream->url)));
    if (stype != nullptr) *stype = NP_ASFILE;
    return NPERR_NO_ERROR;
}

void NPP_StreamAsFile(NPP instance, NPStream* stream, const char* fname) {
    PluginInstance* record = RecordOf(instance);
    // a NULL name is how the browser reports a failed stream
    if (record == nullptr || stream == nullptr || fname == nullptr) return;
    if (MarkOf(stream) == STREAM_CHAT_DOCUMENT) {
        if (record->window != nullptr)
            record->window->OpenChatFile(fname);
        else
            KeepPendingChatFile(record, fname);
        return;
    }
    // a download is only ever asked for by a chat window, so without one there is nobody to take it
    if (record->window != nullptr) record->window->StoreDownloadedFile(fname, stream->url);
}

int32_t NPP_WriteReady(NPP, NPStream*) {
    return STREAM_BUFFER_ANY;
}

int32_t NPP_Write(NPP, NPStream*, int32_t, int32_t len, void*) {
    return len;
}

NPError NPP_DestroyStream(NPP, NPStream*, NPError) {
    return NPERR_NO_ERROR;
}

void NPP_Print(NPP, NPPrint*) {}

void DestroyPluginWindow(PluginInstance* record) {
    CPluginWnd* pluginWnd = record->window;
    if (pluginWnd == nullptr) return;
    if (pluginWnd->m_hWnd != nullptr) pluginWnd->UnsubclassWindow();
    if (pluginWnd->m_hWnd != nullptr) pluginWnd->Detach();
    delete pluginWnd;
    record->window = nullptr;
}

#include "shell/chat_app.h"

#include "platform/net/winsock.h"
#include "res/chat_resources.h"
#include "shell/chat_state.h"

namespace {

constexpr char kRegistryKey[] = "zelto\\npzelto";

// The resources come first: the application's name is one of them.
struct ResourceLoader {
    ResourceLoader() { RegisterChatResources(); }
} g_resourceLoader;

}  // namespace

CChatApp theApp;

namespace {

// What the framework does for a loaded module: start the application once it is constructed,
// end it when the module goes.
struct ModuleStarter {
    ModuleStarter() { AfxModuleInit(); }
    ~ModuleStarter() { AfxModuleTerm(); }
} g_moduleStarter;

}  // namespace

CChatApp::CChatApp() {
    GetChatState()->m_chatDlg = nullptr;
}

BOOL CChatApp::InitInstance() {
    // the socket layer's answer does not matter here: a failing socket shows when it is used
    AfxSocketInit();
    SetRegistryKey(kRegistryKey);
    return CWinApp::InitInstance();
}

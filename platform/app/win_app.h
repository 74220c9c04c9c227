#pragma once
// The application object of a module and its profile functions (the settings store).
//
// Settings live in one INI file per user:
//   $XDG_CONFIG_HOME/<registry key, "\" as "/">/<profile name>.ini   once SetRegistryKey has run,
//   $XDG_CONFIG_HOME/<profile name>.ini                               before,
// with [section] headers and name=value lines named exactly as the code names them.

#include <string>

#include "platform/wnd/win_types.h"

/// The string resource that holds the application's name when it is constructed without one.
inline constexpr UINT AFX_IDS_APP_TITLE = 57344;

/// The module's application object. Construct exactly one per module (a static object); the last
/// one constructed is the one AfxGetApp returns.
class CWinApp {
public:
    /// appName NULL: the name is string resource AFX_IDS_APP_TITLE, looked up when first needed
    /// (so a module's string table may register after the object is constructed).
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    /// Run once by AfxModuleInit; the base answers TRUE.
    virtual BOOL InitInstance();
    /// Run once by AfxModuleTerm; the base answers 0.
    virtual int ExitInstance();

    /// The application's name (see the constructor); never NULL.
    const char* GetAppName();
    /// Moves the profile under the registry key path (e.g. "zelto\npzelto"); the profile name
    /// becomes the application's name.
    void SetRegistryKey(const char* key);

    /// The text stored under section/entry, or defaultValue (NULL reads as "") when there is none.
    std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
    /// The number stored under section/entry; defaultValue when there is none or the stored text is
    /// not a whole decimal number (optional sign, digits, within the range of int).
    int GetProfileInt(const char* section, const char* entry, int defaultValue);
    /// Stores a text; value NULL deletes the entry, entry NULL deletes the whole section. The file
    /// is written at once. FALSE when the section is missing or the file cannot be written.
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    /// Stores a number (as its decimal text); written at once like WriteProfileString.
    BOOL WriteProfileInt(const char* section, const char* entry, int value);

    /// The full path of the INI file the profile functions use now.
    std::string GetProfilePath();

    /// The application's name; NULL until first needed (GetAppName fills it).
    const char* m_pszAppName = nullptr;
    /// The registry key path given to SetRegistryKey; NULL before.
    const char* m_pszRegistryKey = nullptr;
    /// The profile name (the INI file's name without ".ini"); NULL until first needed.
    const char* m_pszProfileName = nullptr;
    /// The module's instance handle (AfxGetInstanceHandle).
    HINSTANCE m_hInstance = nullptr;

private:
    void ResolveNames();

    std::string m_appName;
    std::string m_registryKey;
    std::string m_profileName;
    CWinApp* m_previousApp = nullptr;
    bool m_nameGiven = false;
};

/// The module's application object; NULL when none exists.
CWinApp* AfxGetApp();
/// The application's name; "" when no application object exists.
const char* AfxGetAppName();
/// A stable, non-NULL handle of this module (the same value for the module's whole life).
HINSTANCE AfxGetInstanceHandle();
/// The module that holds the resources: the module itself.
HINSTANCE AfxGetResourceHandle();

/// Starts the module's application: runs AfxGetApp()->InitInstance() the first time it is called
/// (the module's load entry point calls it, before anything else uses the application) and returns
/// that result on every call; FALSE when there is no application object.
BOOL AfxModuleInit();
/// Ends the module's application: runs ExitInstance() once if InitInstance ran; returns its result.
int AfxModuleTerm();

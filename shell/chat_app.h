#pragma once
// The module's application object: prepares the socket layer and the settings key when the module
// is loaded. Its name, string 57344, is the profile name under the key.

#include "platform/app/win_app.h"

class CChatApp : public CWinApp {
public:
    CChatApp();

    /// Starts the socket layer and moves the settings under "zelto\npzelto".
    BOOL InitInstance() override;
};

/// The one application object, constructed when the module is loaded.
extern CChatApp theApp;

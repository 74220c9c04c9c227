#pragma once
// The per-instance record hung on the browser instance's plug-in data word.

#include <cstdint>
#include <string>

class CPluginWnd;

struct PluginInstance {
    /// The plug-in window; NULL until the first window arrives and again after it is destroyed.
    CPluginWnd* window = nullptr;
    /// The embedding mode given to NPP_New; kept, never read.
    std::uint16_t mode = 0;
    /// A private copy of a chat document delivered before the first window, handed to the plug-in
    /// window when it comes; empty when there is none.
    std::string pendingChatFile;
};

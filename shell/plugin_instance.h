#pragma once
// The record of one plug-in instance, kept in the data word the browser gives each instance.

#include <cstdint>
#include <string>

class CPluginWnd;

struct PluginInstance {
    /// The plug-in window; NULL before the browser first hands one over and once it is gone.
    CPluginWnd* window = nullptr;
    /// The embedding mode given to NPP_New; kept, never read.
    std::uint16_t mode = 0;
    /// A private copy of a chat document delivered before the first window, handed to the plug-in
    /// window when it comes; empty when there is none.
    std::string pendingChatFile;
};

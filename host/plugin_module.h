#pragma once

#include <QString>

#include "platform/app/np_plugin.h"

/// The plug-in module opened with dlopen and its three entry points.
///
/// The module stays mapped until the process ends: once it has run, Qt may hold its meta-types,
/// pending deferred deletions and widgets parented into the host's window, and unmapping it under
/// them would leave dangling code pointers.
class CPluginModule {
public:
    /// Opens the module at path (absolute) and finds the entry points; on failure sets the error.
    bool Load(const QString& path, QString* error);

    NP_GetEntryPointsFunc m_getEntryPoints = nullptr;
    NP_PluginInitFunc m_pluginInit = nullptr;
    NP_PluginShutdownFunc m_pluginShutdown = nullptr;

private:
    void* m_handle = nullptr;
};

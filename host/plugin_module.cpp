/*
 * Opens a plug-in module with dlopen and looks up its three entry points with dlsym. Load has to
 * return true before they are called: it stops at the first missing name and leaves the later
 * pointers null.
 */
#include "host/plugin_module.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool FindEntryPoint(void* handle, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(handle, name));
    return *function != nullptr;
}

}  // namespace

bool CPluginModule::Load(const QString& path, QString* error) {
    // RTLD_NOW makes an unresolved function fail here, with a reason to report, instead of at its
    // first call.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        *error = QStringLiteral("cannot load the module %1: %2").arg(path, QString::fromLocal8Bit(reason));
        return false;
    }
    const char* missing = nullptr;
    if (!FindEntryPoint(m_handle, "NP_GetEntryPoints", &m_getEntryPoints))
        missing = "NP_GetEntryPoints";
    else if (!FindEntryPoint(m_handle, "NP_PluginInit", &m_pluginInit))
        missing = "NP_PluginInit";
    else if (!FindEntryPoint(m_handle, "NP_PluginShutdown", &m_pluginShutdown))
        missing = "NP_PluginShutdown";
    if (missing) {
        *error = QStringLiteral("the module %1 has no entry point %2").arg(path, QLatin1String(missing));
        return false;
    }
    return true;
}

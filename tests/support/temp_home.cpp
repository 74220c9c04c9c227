/*
 * Saves both XDG variables in the member initializers, before the constructor body overwrites
 * them, so that the destructor can put back what it found; without a valid temporary directory the
 * variables keep their values.
 */
#include "tests/support/temp_home.h"

#include <QDir>
#include <cstdlib>

namespace {

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// An empty optional means the variable was not set, so it is removed again instead of being left
// as an empty string.
void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

TempHome::TempHome()
    : m_savedConfigHome(Environment("XDG_CONFIG_HOME")), m_savedDataHome(Environment("XDG_DATA_HOME")) {
    if (!m_dir.isValid()) return;
    QDir().mkpath(configHome());
    QDir().mkpath(dataHome());
    setenv("XDG_CONFIG_HOME", configHome().toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", dataHome().toLocal8Bit().constData(), 1);
}

TempHome::~TempHome() {
    Restore("XDG_CONFIG_HOME", m_savedConfigHome);
    Restore("XDG_DATA_HOME", m_savedDataHome);
}

std::string TempHome::path(const std::string& relative) const {
    return (root() + "/" + QString::fromStdString(relative)).toStdString();
}

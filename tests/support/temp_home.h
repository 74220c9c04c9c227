#pragma once
// A temporary home for a test: XDG_CONFIG_HOME and XDG_DATA_HOME point into a fresh directory
// while the object lives, and are put back afterwards. Settings, caches and sounds that the code
// under test writes stay inside it.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <string>

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    /// The temporary directory that holds everything.
    QString root() const { return m_dir.path(); }
    /// What XDG_CONFIG_HOME points at (exists).
    QString configHome() const { return root() + "/config"; }
    /// What XDG_DATA_HOME points at (exists).
    QString dataHome() const { return root() + "/data"; }
    /// A path below the root, for the test's own files.
    std::string path(const std::string& relative) const;

private:
    QTemporaryDir m_dir;
    std::optional<std::string> m_savedConfigHome;
    std::optional<std::string> m_savedDataHome;
};

/// A test fixture with a temporary home.
class TempHomeTest : public ::testing::Test {
protected:
    TempHome home;
};

// The application object: started when the module is loaded, named by its string resource, with
// the settings under the module's key.
#include "shell/chat_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "platform/app/win_app.h"
#include "tests/support/temp_home.h"

namespace {

// Both tests work on the one global application object, which is already initialised before any
// test body runs. The second writes a setting through that object, then looks for it in the file
// below the temporary home and reads it back through the object.
class ChatAppTest : public TempHomeTest {};

TEST_F(ChatAppTest, IsTheModulesApplicationAndIsStarted) {
    EXPECT_EQ(AfxGetApp(), &theApp);
    EXPECT_STREQ(theApp.GetAppName(), "zelto Netscape Plugin");
    ASSERT_NE(theApp.m_pszRegistryKey, nullptr) << "InitInstance ran when the module was loaded";
    EXPECT_STREQ(theApp.m_pszRegistryKey, "zelto\\npzelto");
    EXPECT_TRUE(AfxModuleInit()) << "and answered TRUE";
}

TEST_F(ChatAppTest, SettingsLandUnderTheModulesKey) {
    ASSERT_TRUE(theApp.WriteProfileString("Main", "Show Avatars", "Yes"));
    // The path is the registry key with its backslash as a directory separator, followed by the
    // application name as the file name with ".ini" added.
    const QString path = home.configHome() + "/zelto/npzelto/zelto Netscape Plugin.ini";
    EXPECT_EQ(QString::fromStdString(theApp.GetProfilePath()), path);
    ASSERT_TRUE(QFile::exists(path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("[Main]")) << text.constData();
    EXPECT_TRUE(text.contains("Show Avatars=Yes")) << text.constData();
    EXPECT_EQ(theApp.GetProfileString("Main", "Show Avatars", "No"), "Yes");
}

}  // namespace

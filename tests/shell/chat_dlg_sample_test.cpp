// The chat window with everything it shows filled in: styled display text with an avatar and a
// link, names in the list, a line being typed. The picture is written to ZELTO_SCREENSHOT_DIR when
// that is set, for a developer to look at.
#include <QDir>

#include "platform/gdi/bitmap.h"
#include "tests/shell/chat_dlg_fixture.h"
#include "views/text_types.h"

namespace chat_dlg_test {
namespace {

constexpr UINT kDefaultAvatarBitmap = 192;

// Stops at the first matching pixel, so one exact hit is enough and a blended edge pixel does not
// count. The mask drops the alpha byte: 0xFF008080 from the image equals 0x008080. The right and
// bottom edges are left out, so an empty area gives false.
bool HasColour(const QImage& image, const CRect& area, QRgb colour) {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

class ChatWindowSample : public ChatWindowTest {};

TEST_F(ChatWindowSample, ShowsStyledTextAvatarLinkNamesAndInput) {
    // A fatal failure inside a helper only leaves that helper; the macro ends the test too, before
    // dlg() is used on a window that did not open.
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    CPGEdit& display = dlg()->m_chatDisplay;
    CBitmap avatar;
    ASSERT_TRUE(avatar.LoadBitmap(kDefaultAvatarBitmap));

    display.AppendText("Welcome to the Harbour room.\r\n", TEXT_SYSTEM);
    display.InsertAvatar(avatar, nullptr, "Mira");
    display.AppendText(" Mira: ", TEXT_PERSONAL);
    display.AppendText("good evening, everyone\r\n", TEXT_NORMAL);
    display.AppendText("Jonas waves.\r\n", TEXT_NORMAL | TEXT_ITALIC);
    display.AppendText("Tonight's programme: ", TEXT_NORMAL);
    display.InsertLink("the schedule", "http://www.zelto.com/schedule");
    display.AppendText("\r\n", TEXT_NORMAL);
    display.AppendText("Could not connect: Connection refused\r\n", TEXT_ERROR);
    // The grab holds only what is in view, so the last lines must be on screen for the colour
    // checks to find them.
    display.ScrollToEnd();
    for (const char* name : {"Mira", "Jonas", "Ada", "Teodor"}) dlg()->m_nameListBox.AddString(name);
    dlg()->m_inputLine.SetWindowText("hello from the input line");

    // The picture is taken and saved before the expectations, so a developer still gets it when
    // one of them fails.
    const QImage image = host->grab().toImage();
    if (const char* dir = std::getenv("ZELTO_SCREENSHOT_DIR"))
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath("chat_window_sample.png"));

    const QString text = WidgetOf(display)->property("plainText").toString();
    EXPECT_TRUE(text.contains("good evening, everyone"));
    EXPECT_TRUE(text.contains("the schedule"));
    const CRect area = ChildRect(display);
    EXPECT_TRUE(HasColour(image, area, qRgb(0, 128, 128))) << "the link in teal";
    EXPECT_TRUE(HasColour(image, area, qRgb(255, 0, 0))) << "the error line in red";
    EXPECT_TRUE(HasColour(image, area, qRgb(128, 128, 128))) << "the system line in grey";
    EXPECT_EQ(dlg()->m_nameListBox.GetCount(), 4);
}

}  // namespace
}  // namespace chat_dlg_test

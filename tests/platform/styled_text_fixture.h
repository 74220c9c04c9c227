#pragma once
// Test helper: a parent window with a styled-text control ("paige") as its child 1002, and
// short ways to send the control its messages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/gdi/meta_file_dc.h"
#include "platform/internal/meta_file_record.h"
#include "platform/internal/styled_text_ctrl.h"
#include "platform/text/styled_text_api.h"
#include "tests/support/text_edit_probe.h"
#include "tests/support/wnd_recorder.h"

inline constexpr UINT kDisplayId = 1002;

/// A metafile of a solid-colour picture, recorded the way the display records an avatar: the
/// bitmap in a memory device context, copied into the metafile device context.
inline HMETAFILE RecordSolidPicture(int width, int height, COLORREF color) {
    CBitmap bitmap;
    bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, height, color);
    CMetaFileDC recorder;
    recorder.Create();
    recorder.SetMapMode(MM_ANISOTROPIC);
    recorder.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    return recorder.Close();
}

class StyledTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        StcLibraryStartup(nullptr, "Times New Roman", nullptr);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "chat", WS_OVERLAPPED | WS_VISIBLE,
                                    TestRect(20, 20, 420, 320), nullptr, 0));
        ASSERT_TRUE(display.Create("paige", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                   TestRect(10, 10, 400, 200), &parent, kDisplayId));
        control = qobject_cast<CStyledTextCtrl*>(display.widget());
        ASSERT_NE(control, nullptr);
        document = reinterpret_cast<STCDOC>(Send(STC_GET_DOCUMENT));
    }
    void TearDown() override {
        display.DestroyWindow();
        parent.DestroyWindow();
        StcLibraryShutdown();
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return display.SendMessage(message, wParam, lParam);
    }

    /// STC_INSERT_TEXT with a text block built like the display builds it.
    void Insert(const std::string& text) {
        std::vector<char> block(text.size() + STC_TEXT_BLOCK_OVERHEAD);
        auto* header = reinterpret_cast<StcTextBlock*>(block.data());
        header->length = static_cast<DWORD>(text.size());
        std::copy(text.begin(), text.end(), header->text);
        header->text[text.size()] = '\0';
        Send(STC_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(block.data()));
    }

    void InsertStyled(const std::string& text, DWORD styleBits, COLORREF color) {
        Send(STC_SET_TEXT_COLOR, 0, static_cast<LPARAM>(color));
        Send(STC_SET_STYLE_BITS, 0, 0);
        if (styleBits) Send(STC_SET_STYLE_BITS, 0, static_cast<LPARAM>(styleBits));
        Insert(text);
    }

    /// A hot-text item at the insertion point; returns its number.
    WORD InsertLink(const char* shown, const void* node) {
        StcItemRecord record{};
        record.type = STC_ITEM_TEXT;
        record.itemData = StcKeyFromPointer(shown);
        record.userTag = kLinkTag;
        record.userValue = StcKeyFromPointer(node);
        record.ownerWindow = StcKeyFromPointer(display.m_hWnd);
        record.textPosition = Selection().first;
        const WORD number = static_cast<WORD>(Send(STC_INSERT_ITEM, 0, reinterpret_cast<LPARAM>(&record)));
        StcReleaseKey(record.itemData);
        return number;
    }

    /// A picture item of a solid colour at the insertion point; returns its number.
    WORD InsertPicture(int width, int height, COLORREF color, const void* node,
                       HMETAFILE* metafileOut = nullptr) {
        HMETAFILE metafile = RecordSolidPicture(width, height, color);
        if (metafileOut) *metafileOut = metafile;
        StcItemRecord record{};
        record.type = STC_ITEM_PICTURE;
        record.width = static_cast<WORD>(width);
        record.width2 = static_cast<WORD>(width);
        record.height = static_cast<WORD>(height);
        record.spacing[1] = 2;
        record.spacing[3] = 4;
        record.itemData = StcKeyFromPointer(metafile);
        record.userTag = kUserTag;
        record.userValue = StcKeyFromPointer(node);
        record.ownerWindow = StcKeyFromPointer(display.m_hWnd);
        record.textPosition = Selection().first;
        return static_cast<WORD>(Send(STC_INSERT_ITEM, 0, reinterpret_cast<LPARAM>(&record)));
    }

    std::pair<LONG, LONG> Selection() {
        LONG range[2] = {-1, -1};
        Send(STC_GET_SELECTION, 0, reinterpret_cast<LPARAM>(range));
        return {range[0], range[1]};
    }

    QString Text() const { return control->toPlainText(); }

    /// The character format of the character at a position.
    QTextCharFormat FormatAt(int position) const { return CharFormatAt(control, position); }

    /// The client point (of the control) at the middle of a character.
    QPoint PointOf(int position) const { return ClientPointOf(control, position); }

    WORD ItemAt(QPoint client) {
        return LOWORD(Send(STC_ITEM_FROM_POINT, 0, MAKELPARAM(client.x(), client.y())));
    }

    void SendMouse(QEvent::Type type, QPoint client, Qt::MouseButton button, Qt::MouseButtons buttons) {
        SendViewMouse(control, type, client, button, buttons);
    }

    void FillLines(int count) {
        for (int i = 0; i < count; ++i) Insert("line " + std::to_string(i) + "\r\n");
        // shown as they would be once the event loop has run
        QCoreApplication::processEvents();
    }

    int ScrollValue() const { return control->verticalScrollBar()->value(); }

    static constexpr DWORD kUserTag = 1;
    static constexpr DWORD kLinkTag = 2;

    RecorderWnd parent;
    RecorderWnd display;
    CStyledTextCtrl* control = nullptr;
    STCDOC document = nullptr;
};

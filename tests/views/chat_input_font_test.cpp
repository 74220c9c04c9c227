// The input line's font: read from the settings when the box is made, applied to the default
// format and, unless the caret sits at the very start, to the text already there.
#include <cstring>

#include "tests/views/chat_input_fixture.h"

namespace input_test {
namespace {

struct Look {
    long height;
    std::string face;
};

Look DefaultLook(CChatInput& box) {
    CHARFORMAT format;
    box.GetDefaultCharFormat(format);
    return {format.yHeight, format.szFaceName};
}

/// The look of the text in the box; the selection is kept.
Look TextLook(CChatInput& box) {
    // The format can only be read through the selection, so the caller's range is saved,
    // everything is selected with 0 to -1, and the range is put back before returning.
    long start = 0, end = 0;
    box.GetSel(start, end);
    box.SetSel(0, -1);
    CHARFORMAT format;
    box.GetSelectionCharFormat(format);
    box.SetSel(start, end);
    return {format.yHeight, format.szFaceName};
}

TEST_F(ChatInputTest, FontComesFromTheSettings) {
    struct Row {
        const char* size;
        const char* family;
        int wantSize;
        const char* wantFace;
    };
    // A null value clears the entry. The third row depends on that: the second row has stored
    // "Liberation Serif", and "Arial" can only come back once that entry is gone.
    const Row rows[] = {
        {nullptr, nullptr, 200, "Arial"},
        {"300", "Liberation Serif", 300, "Liberation Serif"},
        {"240", nullptr, 240, "Arial"},
    };
    for (const Row& row : rows) {
        app.WriteProfileString("Main", "Font Size", row.size);
        app.WriteProfileString("Main", "Font Family", row.family);
        // The settings are read while a box is being made, so each row needs a new one after its
        // two writes.
        CreateInput();
        EXPECT_EQ(input->m_fontSize, row.wantSize);
        EXPECT_STREQ(input->m_faceName, row.wantFace);
        const Look look = DefaultLook(*input);
        EXPECT_EQ(look.height, row.wantSize);
        EXPECT_EQ(look.face, row.wantFace);
    }
}

TEST_F(ChatInputTest, ApplyFontLeavesTheTextAloneOnlyWithTheCaretAtTheStart) {
    struct Row {
        const char* name;
        long start, end;
        bool textChanges;
    };
    // The first and last rows both start at 0; only the empty selection there spares the text, so
    // testing the start alone would not be enough.
    const Row rows[] = {
        {"caret at 0", 0, 0, false},
        {"caret at the end", 5, 5, true},
        {"a selection", 1, 3, true},
        {"selection from 0", 0, 2, true},
    };
    for (const Row& row : rows) {
        // The previous row left 320 and "Liberation Mono" behind. Going back to 200 and "Arial"
        // before the text is set gives "hello" a known look to change from.
        input->m_fontSize = 200;
        CopyFace("Arial");
        input->ApplyFont();
        input->SetWindowText("hello");
        input->SetSel(row.start, row.end);

        input->m_fontSize = 320;
        CopyFace("Liberation Mono");
        input->ApplyFont();

        const Look defaults = DefaultLook(*input);
        EXPECT_EQ(defaults.height, 320) << row.name;
        EXPECT_EQ(defaults.face, "Liberation Mono") << row.name;
        const Look text = TextLook(*input);
        // With the caret at 0 the defaults become 320 while "hello" stays at 200; in the other
        // rows both end at 320.
        EXPECT_EQ(text.height, row.textChanges ? 320 : 200) << row.name;
        EXPECT_EQ(text.face, row.textChanges ? "Liberation Mono" : "Arial") << row.name;
        long start = 0, end = 0;
        input->GetSel(start, end);
        EXPECT_EQ(start, row.start) << row.name << ": the selection is restored";
        EXPECT_EQ(end, row.end) << row.name;
    }
}

TEST_F(ChatInputTest, ApplyFontSetsAPlainBlackFormatAndTheIndent) {
    CHARFORMAT bold;
    // The mask names the fields that count, so this changes weight and colour and gives ApplyFont
    // something to undo.
    bold.dwMask = CFM_BOLD | CFM_COLOR;
    bold.dwEffects = CFE_BOLD;
    bold.crTextColor = RGB(255, 0, 0);
    input->SetDefaultCharFormat(bold);
    input->ApplyFont();
    CHARFORMAT format;
    input->GetDefaultCharFormat(format);
    EXPECT_EQ(format.dwEffects & CFE_BOLD, 0u);
    EXPECT_EQ(format.crTextColor, RGB(0, 0, 0));
    PARAFORMAT paragraph;
    input->GetParaFormat(paragraph);
    EXPECT_EQ(paragraph.dxStartIndent, 100);
}

TEST_F(ChatInputTest, LongFaceNameIsCutToWhatAFormatHolds) {
    const std::string longFace(60, 'F');
    app.WriteProfileString("Main", "Font Family", longFace.c_str());
    CreateInput();
    // The member keeps all 60 characters. Only the format is cut, to LF_FACESIZE - 1, which leaves
    // room for the terminating null.
    EXPECT_EQ(input->m_faceName, longFace);
    EXPECT_EQ(DefaultLook(*input).face, longFace.substr(0, LF_FACESIZE - 1));
}

}  // namespace
}  // namespace input_test

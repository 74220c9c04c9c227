// The styled-text library's direct calls and the pointer keys of its records.
#include "platform/text/styled_text_api.h"

#include <QString>
#include <unordered_map>

#include "platform/internal/styled_text_ctrl.h"
#include "platform/internal/window_factory.h"

namespace {

constexpr char kClassName[] = "paige";
constexpr char kDefaultFace[] = "Times New Roman";

// The two maps mirror each other, so an entry is added to both or erased from both. last holds the
// key given out most recently, where the search for the next one starts.
struct KeyTable {
    std::unordered_map<DWORD, void*> pointers;
    std::unordered_map<const void*, DWORD> keys;
    DWORD last = 0;
};

KeyTable& Keys() {
    static KeyTable table;
    return table;
}

struct Library {
    int startups = 0;
    bool registered = false;
    QString defaultFace = QString::fromLatin1(kDefaultFace);
};

Library& TheLibrary() {
    static Library library;
    return library;
}

}  // namespace

// ---- pointer keys ----

DWORD StcKeyFromPointer(const void* pointer) {
    if (!pointer) return 0;
    KeyTable& table = Keys();
    auto found = table.keys.find(pointer);
    if (found != table.keys.end()) return found->second;
    // Counting up skips 0, which stands for NULL, and keys still in use. After 0xFFFFFFFF the
    // counter wraps to 0, is raised to 1 and goes on to the first key not in the table.
    do {
        ++table.last;
    } while (table.last == 0 || table.pointers.count(table.last));
    table.pointers[table.last] = const_cast<void*>(pointer);
    table.keys[pointer] = table.last;
    return table.last;
}

void* StcPointerFromKey(DWORD key) {
    const KeyTable& table = Keys();
    auto found = table.pointers.find(key);
    return found == table.pointers.end() ? nullptr : found->second;
}

void StcReleaseKey(DWORD key) {
    KeyTable& table = Keys();
    auto found = table.pointers.find(key);
    if (found == table.pointers.end()) return;
    // The pointer's entry goes first because found->second is read from the entry that the next
    // line destroys.
    table.keys.erase(found->second);
    table.pointers.erase(found);
}

// ---- library ----

QString StyledTextDefaultFace() {
    return TheLibrary().defaultFace;
}

BOOL StcLibraryStartup(HINSTANCE, const char* defaultFace, void*) {
    Library& library = TheLibrary();
    // Only the start-up that raises the count from 0 sets the face: when a second one asks for
    // another face, the first face stays until the count is back at 0.
    if (library.startups++ == 0) {
        library.defaultFace = QString::fromLatin1(defaultFace && *defaultFace ? defaultFace : kDefaultFace);
    }
    // The registered flag outlives StcLibraryShutdown, so a start-up after a full shutdown does
    // not register the class again.
    if (!library.registered) {
        WindowClassInfo info;
        info.factory = CreateStyledTextCtrl;
        info.proc = StyledTextClassProc;
        info.classStyle = CS_DBLCLKS;
        RegisterWindowClassInfo(kClassName, info);
        library.registered = true;
    }
    return TRUE;
}

void StcLibraryShutdown() {
    Library& library = TheLibrary();
    // A shutdown without a matching start-up is ignored, which keeps the count from going below 0.
    if (library.startups == 0) return;
    if (--library.startups == 0) library.defaultFace = QString::fromLatin1(kDefaultFace);
}

int StcLibraryStartupCount() {
    return TheLibrary().startups;
}

// ---- direct calls ----

LONG StcTextLength(STCDOC document) {
    CStyledTextCtrl* control = CStyledTextCtrl::FromDocument(document);
    return control ? control->TextLength() : 0;
}

void StcDeleteRange(STCDOC document, const StcRange* range, int drawMode) {
    CStyledTextCtrl* control = CStyledTextCtrl::FromDocument(document);
    if (control && range) control->DeleteRange(range->start, range->end, drawMode == STC_DRAW_NOW);
}

void StcScrollIntoView(STCDOC document, LONG position, int, int, int, int drawMode) {
    CStyledTextCtrl* control = CStyledTextCtrl::FromDocument(document);
    if (control) control->ScrollIntoView(position, drawMode == STC_DRAW_NOW);
}

void StcRedraw(STCDOC document, const void*, const void*, const void*, const void*, int drawMode) {
    CStyledTextCtrl* control = CStyledTextCtrl::FromDocument(document);
    // STC_DRAW_NONE makes the call do nothing and other modes repaint, whereas the two calls above
    // pass on a repaint for STC_DRAW_NOW alone.
    if (control && drawMode != STC_DRAW_NONE) control->Redraw();
}

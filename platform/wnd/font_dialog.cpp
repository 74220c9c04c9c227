// CFontDialog over a non-native QFontDialog.
#include "platform/wnd/font_dialog.h"

#include <QApplication>
#include <QFontDialog>
#include <QPointer>
#include <cmath>

#include "platform/internal/activation.h"
#include "platform/internal/gdi_handle.h"
#include "platform/internal/qt_handles.h"
#include "platform/wnd/message_pump.h"
#include "platform/wnd/wnd.h"

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int kTenths = 10;

/// The logical font as the dialog shows it: the installed face the platform draws it with, in points.
QFont QtFontOf(const LOGFONT& logFont) {
    QFont font = QFontFromLogFont(logFont);
    // A QFont sized in pixels reports -1 as its point size, so the size is converted to points
    // first. At 96 dots per inch, 16 pixels become 12 points.
    if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * kPointsPerInch / LOGICAL_DPI);
    return font;
}

// Cuts the name to LF_FACESIZE - 1 characters and adds the terminator itself, since
// std::string::copy writes none. The target must have room for LF_FACESIZE characters.
void CopyFace(char* target, const QString& family) {
    const std::string face = AnsiFromQString(family);
    std::size_t length = face.size() < LF_FACESIZE - 1 ? face.size() : LF_FACESIZE - 1;
    face.copy(target, length);
    target[length] = '\0';
}

}  // namespace

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD /*flags*/, CDC* /*printer*/, CWnd* parent)
    : m_parent(parent) {
    if (initial) m_logFont = *initial;
}

int CFontDialog::DoModal() {
    QWidget* parent =
        m_parent && m_parent->GetSafeHwnd() ? WidgetFromHwnd(m_parent->GetSafeHwnd())->window() : nullptr;
    QFontDialog dialog(parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // without an owner it opens over the application's active window and belongs to it
    QPointer<QWidget> over = OpenModalOver(&dialog, parent);
    dialog.setWindowTitle(QStringLiteral("Font"));
    dialog.setCurrentFont(QtFontOf(m_logFont));

    // show() returns at once; the flag, set by the finished signal however the dialog closes, is
    // what ends the nested loop below.
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog.show();
    RunModalLoop([&finished] { return finished; });
    GiveActivationBack(&dialog, over);
    // A cancelled dialog leaves m_logFont and m_size as they were, so the getters keep giving the
    // earlier values.
    if (dialog.result() != QDialog::Accepted) return IDCANCEL;

    const QFont chosen = dialog.selectedFont();
    m_size = static_cast<int>(std::lround(chosen.pointSizeF() * kTenths));
    // A negative lfHeight asks for a character height rather than a cell height. At 96 dots per
    // inch, 12 points give -16, and m_size is 120.
    m_logFont.lfHeight = -static_cast<LONG>(std::lround(chosen.pointSizeF() * LOGICAL_DPI / kPointsPerInch));
    // The weight is reduced to two values, which IsBold relies on. The LOGFONT fields not assigned
    // here keep what the initial font gave them.
    m_logFont.lfWeight = chosen.bold() ? FW_BOLD : FW_NORMAL;
    m_logFont.lfItalic = chosen.italic() ? 1 : 0;
    CopyFace(m_logFont.lfFaceName, chosen.family());
    return IDOK;
}

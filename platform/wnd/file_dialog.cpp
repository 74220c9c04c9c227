// CFileDialog over a non-native QFileDialog.
#include "platform/wnd/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

#include "platform/internal/activation.h"
#include "platform/internal/qt_handles.h"
#include "platform/wnd/message_pump.h"
#include "platform/wnd/wnd.h"

namespace {

/// "Text Files (*.txt)|*.txt|All (*.*)|*.*||" becomes Qt's "Text Files (*.txt)" and "All (*)".
QStringList QtFilters(const std::string& filter) {
    QStringList parts = QStringFromAnsi(filter.c_str()).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty()) break;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt reads the patterns from the description's last parentheses: replace any there
        int open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_openFileDialog(openFileDialog),
      m_defaultExt(defaultExt ? defaultExt : ""),
      m_fileName(fileName ? fileName : ""),
      m_flags(flags),
      m_filter(filter ? filter : ""),
      m_parent(parent) {}

int CFileDialog::DoModal() {
    QWidget* parent =
        m_parent && m_parent->GetSafeHwnd() ? WidgetFromHwnd(m_parent->GetSafeHwnd())->window() : nullptr;
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // without an owner it opens over the application's active window and belongs to it
    QPointer<QWidget> over = OpenModalOver(&dialog, parent);
    dialog.setWindowTitle(m_openFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As"));

    // open an existing file, or name one to save under (asking before replacing one)
    if (m_openFileDialog) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(m_flags & OFN_OVERWRITEPROMPT));
    }
    if (!m_defaultExt.empty()) dialog.setDefaultSuffix(QStringFromAnsi(m_defaultExt.c_str()));
    QStringList filters = QtFilters(m_filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!m_fileName.empty()) dialog.selectFile(QStringFromAnsi(m_fileName.c_str()));

    // run it; the chosen path is kept for GetPathName
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog.show();
    RunModalLoop([&finished] { return finished; });
    GiveActivationBack(&dialog, over);
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    m_pathName = AnsiFromQString(dialog.selectedFiles().constFirst());
    return IDOK;
}

std::string CFileDialog::GetFileName() const {
    return AnsiFromQString(QFileInfo(QStringFromAnsi(m_pathName.c_str())).fileName());
}

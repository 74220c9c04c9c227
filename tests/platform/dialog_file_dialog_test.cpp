// The common file dialog answered without a mouse: open an existing file, save under a typed name
// (the default extension added), the overwrite question, cancel, and the filter list.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "platform/wnd/file_dialog.h"
#include "tests/support/modal_answerer.h"

using modal_test::AnswerNextModal;

namespace {

// Answers Qt's file dialog from code while DoModal is blocking. A test registers its answer first,
// then calls DoModal; the answer picks a path and accepts or rejects, and the test compares the
// result code, path and name that CFileDialog reports. Files live in a temporary directory that
// belongs to the fixture and is removed with it.
class FileDialogTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;

    // the file dialog remembers its last directory in the user's Qt settings: keep them here
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Opening for writing is enough to create an empty file. A failed assert here leaves this
    // helper but not the test that called it.
    void Touch(const char* name) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    /// Answers the next file dialog with a path, as a user typing it and pressing Open/Save.
    void AnswerWith(const QString& path, QStringList* filters = nullptr) {
        // The path is captured by value because the function runs later, inside DoModal. The
        // filters pointer must stay valid until then.
        AnswerNextModal([path, filters](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (filters) *filters = dialog->nameFilters();
            dialog->selectFile(path);
            // QFileDialog declares accept as protected, so the call goes through the base class.
            // Being virtual, it still runs the file dialog's own checks.
            static_cast<QDialog*>(dialog)->accept();
        });
    }
};

TEST_F(FileDialogTest, OpenReturnsTheChosenExistingFile) {
    Touch("avatar.gif");
    CFileDialog dialog(TRUE, "GIF", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "GIF Files (*.gif)|*.gif||");
    QStringList filters;
    AnswerWith(Path("avatar.gif"), &filters);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(QString::fromStdString(dialog.GetPathName()), Path("avatar.gif"));
    EXPECT_EQ(dialog.GetFileName(), "avatar.gif");
    // The two bars at the end close the list and add no empty filter. Patterns already in the
    // label are not repeated.
    EXPECT_EQ(filters, QStringList{QStringLiteral("GIF Files (*.gif)")});
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionToATypedName) {
    CFileDialog dialog(FALSE, "txt", "display.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Text File (*.txt)|*.txt||");
    // The typed name replaces the suggested "display.txt" and has no extension, so "saved" becomes
    // "saved.txt".
    AnswerWith(Path("saved"));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(QString::fromStdString(dialog.GetPathName()), Path("saved.txt"));
    EXPECT_EQ(dialog.GetFileName(), "saved.txt");
}

TEST_F(FileDialogTest, SaveOverAnExistingFileAsksFirst) {
    Touch("offer.bin");
    CFileDialog dialog(FALSE, nullptr, "offer.bin", OFN_OVERWRITEPROMPT);
    QString question;
    AnswerNextModal([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fileDialog, nullptr);
        // The second answer is arranged before accept, because accept opens the overwrite question
        // and does not return until it is closed.
        AnswerNextModal([&](QWidget* box) {
            question = box->windowTitle();
            modal_test::FindButton(box, QStringLiteral("&Yes"))->click();
        });
        fileDialog->selectFile(Path("offer.bin"));
        static_cast<QDialog*>(fileDialog)->accept();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The title is captured inside the question's answer, so an empty string would mean that the
    // file was replaced without asking.
    EXPECT_FALSE(question.isEmpty());
    EXPECT_EQ(QString::fromStdString(dialog.GetPathName()), Path("offer.bin"));
}

TEST_F(FileDialogTest, CancelGivesIdCancelAndNoPath) {
    CFileDialog dialog(FALSE, nullptr, "offer.bin", OFN_OVERWRITEPROMPT);
    AnswerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The suggested name must not show up as a result after a cancel.
    EXPECT_EQ(dialog.GetPathName(), "");
}

TEST_F(FileDialogTest, FilterPairsBecomeQtFilters) {
    Touch("a.txt");
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                       "Text Files|*.txt;*.log|All Files (*.*)|*.*||");
    QStringList filters;
    AnswerWith(Path("a.txt"), &filters);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Semicolons between patterns become spaces. A label without patterns gets them added in
    // brackets, and "*.*" turns into "*", since Qt would otherwise demand a dot in the name.
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("Text Files (*.txt *.log)"), QStringLiteral("All Files (*)")}));
}

}  // namespace

// Dropped files: local files dropped on a window that accepts them arrive as WM_DROPFILES and
// are read with DragQueryFile; other drops are left to the widgets.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "tests/support/wnd_recorder.h"

namespace {

constexpr UINT kFileCount = 0xFFFFFFFFu;

class DropWnd : public RecorderWnd {
public:
    std::vector<std::string> files;
    POINT point;
    void OnDropFiles(HDROP drop) override {
        const UINT count = DragQueryFile(drop, kFileCount, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char path[256];
            DragQueryFile(drop, i, path, sizeof path);
            files.emplace_back(path);
        }
        DragQueryPoint(drop, &point);
        DragFinish(drop);
    }
};

/// Drags the data over the widget and drops it at pos; returns whether the drop was taken.
bool Drop(QWidget* widget, const QList<QUrl>& urls, QPoint pos) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

TEST(WndDrop, LocalFilesArriveAsDropFiles) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.txt"));
    const QString second = dir.filePath(QStringLiteral("b b.wav"));
    DropWnd parent;
    RecorderWnd child;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(50, 20, 60, 40), &parent, 1));
    parent.DragAcceptFiles();

    EXPECT_TRUE(
        Drop(parent.widget(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}, QPoint(10, 12)));
    EXPECT_EQ(parent.files, (std::vector<std::string>{first.toStdString(), second.toStdString()}));
    EXPECT_EQ(parent.point.x, 10);
    EXPECT_EQ(parent.point.y, 12);

    // Dropped on a child that does not take files, the drop goes to the parent that does.
    parent.files.clear();
    EXPECT_TRUE(Drop(child.widget(), {QUrl::fromLocalFile(first)}, QPoint(5, 5)));
    EXPECT_EQ(parent.files, (std::vector<std::string>{first.toStdString()}));
    EXPECT_EQ(parent.point.x, 55);
    EXPECT_EQ(parent.point.y, 25);
}

TEST(WndDrop, OtherDropsAreNotFiles) {
    DropWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 200, 100), nullptr, 0));
    wnd.DragAcceptFiles();
    EXPECT_FALSE(Drop(wnd.widget(), {QUrl(QStringLiteral("http://example.invalid/x.gif"))}, QPoint(1, 1)));
    wnd.DragAcceptFiles(FALSE);
    EXPECT_FALSE(Drop(wnd.widget(), {QUrl::fromLocalFile(QStringLiteral("/tmp/x"))}, QPoint(1, 1)));
    EXPECT_TRUE(wnd.files.empty());
    EXPECT_EQ(wnd.Count(WM_DROPFILES), 0);
}

TEST(WndDrop, FinishedOrUnknownDropsReadAsEmpty) {
    char path[8] = "x";
    EXPECT_EQ(DragQueryFile(nullptr, kFileCount, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFile(reinterpret_cast<HDROP>(path), 0, path, sizeof path), 0u);
    DragFinish(reinterpret_cast<HDROP>(path));
    POINT point;
    EXPECT_FALSE(DragQueryPoint(nullptr, &point));
}

}  // namespace

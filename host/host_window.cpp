#include "host/host_window.h"

#include <QCloseEvent>
#include <QResizeEvent>

CHostWindow::CHostWindow(const QString& title, QSize size) : m_container(new QWidget(this)) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("zeltoHostWindow"));
    m_container->setObjectName(QStringLiteral("zeltoPluginContainer"));
    resize(size);
    // The container has its size before the window is first shown, so the first set-window call
    // already carries it.
    m_container->setGeometry(QRect(QPoint(0, 0), size));
}

void CHostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_container->setGeometry(rect());
}

void CHostWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit closeRequested();
}

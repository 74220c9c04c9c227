#pragma once

#include <QWidget>

/// The browser's window: a top-level window whose one child, the container, fills it and is the
/// window the plug-in instance is given.
class CHostWindow : public QWidget {
    Q_OBJECT

public:
    CHostWindow(const QString& title, QSize size);

    QWidget* Container() const { return m_container; }

signals:
    /// The user (or the window system) asked to close the window; the window stays until the
    /// instance has been destroyed.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_container;
};

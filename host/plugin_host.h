#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <vector>

#include "host/url_fetcher.h"
#include "platform/app/np_plugin.h"

class CPluginModule;
class CUrlOpener;
class QWidget;

/// The browser side of one plug-in instance: hands the module the browser functions, creates the
/// instance on the host's container window, tells it every size of that window, delivers the chat
/// document and the downloads it asks for as file streams, opens its links, and destroys it.
class CPluginHost : public QObject {
    Q_OBJECT

public:
    CPluginHost(CPluginModule& module, QWidget* container, CUrlOpener& opener, QObject* parent = nullptr);
    ~CPluginHost() override;

    /// Gets the plug-in functions, initialises the module and creates the instance for the chat
    /// document (empty: none). On failure sets the error; Stop still undoes what was done.
    bool Start(const QString& documentPath, QString* error);

    /// Gives the instance its window and follows the container's size from now on.
    void AttachWindow();

    /// Delivers the chat document given to Start, if any.
    void DeliverDocument();

    /// Destroys the instance and shuts the module down; does nothing the second time.
    void Stop();

    /// No download is in progress.
    bool IsIdle() const { return m_fetcher.PendingCount() == 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static NPError GetUrl(NPP instance, const char* url, const char* target);
    NPError HandleGetUrl(const char* url, const char* target);
    void SetWindow();
    void DeliverFile(const QByteArray& url, const QByteArray& mime, const QString& path);
    void OnDownloaded(const QByteArray& url, const QByteArray& mime, const QString& path);
    static void OnFailed(const QByteArray& url, const QString& reason);
    static void FlushDeferredDeletes();

    static CPluginHost* s_live;  // the one instance the browser functions answer for

    CPluginModule& m_module;
    QWidget* m_container;
    CUrlOpener& m_opener;
    CUrlFetcher m_fetcher;
    NPPluginFuncs m_funcs{};
    NPNetscapeFuncs m_browserFuncs{};
    NPP_t m_instance{};
    NPWindow m_window{};
    QByteArray m_mimeType;
    QString m_documentPath;
    QByteArray m_documentUrl;
    std::vector<QByteArray> m_argStorage;
    std::vector<char*> m_argNames;
    std::vector<char*> m_argValues;
    QSize m_windowSize;  // the size last given to the instance; invalid before the first
    bool m_initialised = false;
    bool m_instanceAlive = false;
    bool m_stopping = false;
};

#include "host/plugin_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>
#include <cstdio>

#include "host/plugin_module.h"
#include "host/url_opener.h"

namespace {

constexpr char kChatMimeType[] = "application/x-chat";
constexpr uint16_t kInterfaceVersion = 1;
constexpr char kSourceArgument[] = "src";

}  // namespace

CPluginHost* CPluginHost::s_live = nullptr;

CPluginHost::CPluginHost(CPluginModule& module, QWidget* container, CUrlOpener& opener, QObject* parent)
    : QObject(parent), m_module(module), m_container(container), m_opener(opener), m_mimeType(kChatMimeType) {
    m_instance.ndata = this;
    connect(&m_fetcher, &CUrlFetcher::downloaded, this, &CPluginHost::OnDownloaded);
    connect(&m_fetcher, &CUrlFetcher::failed, this, &CPluginHost::OnFailed);
}

CPluginHost::~CPluginHost() {
    Stop();
}

bool CPluginHost::Start(const QString& documentPath, QString* error) {
    // Set before any module code runs: GetUrl is a plain function without an object and finds its
    // host only here.
    s_live = this;
    // The plug-in functions, in a table whose size and version the browser sets.
    m_funcs = NPPluginFuncs{};
    m_funcs.size = sizeof(NPPluginFuncs);
    m_funcs.version = kInterfaceVersion;
    NPError result = m_module.m_getEntryPoints(&m_funcs);
    // Only newp is required here; the other functions are tested for null where they are called.
    if (result != NPERR_NO_ERROR || !m_funcs.newp) {
        *error = QStringLiteral("the module gave no plug-in functions (error %1)").arg(result);
        return false;
    }
    // The browser functions.
    m_browserFuncs.size = sizeof(NPNetscapeFuncs);
    m_browserFuncs.version = kInterfaceVersion;
    m_browserFuncs.geturl = &CPluginHost::GetUrl;
    result = m_module.m_pluginInit(&m_browserFuncs);
    if (result != NPERR_NO_ERROR) {
        *error = QStringLiteral("the module failed to initialise (error %1)").arg(result);
        return false;
    }
    // From here on Stop owes the module a shutdown call, even if the instance is refused below.
    m_initialised = true;
    // The instance, embedded as a page would: its source is the chat document.
    if (!documentPath.isEmpty()) {
        m_documentPath = QFileInfo(documentPath).absoluteFilePath();
        m_documentUrl = QUrl::fromLocalFile(m_documentPath).toEncoded();
        // The name and value arrays hold raw pointers into these byte arrays, so the storage is a
        // member too. With no document all three stay empty and the instance gets an argument
        // count of 0.
        m_argStorage = {QByteArray(kSourceArgument), m_documentUrl};
        m_argNames = {m_argStorage[0].data()};
        m_argValues = {m_argStorage[1].data()};
    }
    // The instance answers browser calls from the moment NPP_New runs.
    m_instanceAlive = true;
    result = m_funcs.newp(m_mimeType.data(), &m_instance, NP_EMBED, static_cast<int16_t>(m_argNames.size()),
                          m_argNames.data(), m_argValues.data(), nullptr);
    if (result != NPERR_NO_ERROR) {
        // A refused instance must not be destroyed, and this flag is what Stop goes by.
        m_instanceAlive = false;
        *error = QStringLiteral("the module refused the instance (error %1)").arg(result);
        return false;
    }
    return true;
}

void CPluginHost::AttachWindow() {
    if (!m_instanceAlive) return;
    SetWindow();
    m_container->installEventFilter(this);
}

void CPluginHost::DeliverDocument() {
    if (m_instanceAlive && !m_documentPath.isEmpty()) DeliverFile(m_documentUrl, m_mimeType, m_documentPath);
}

void CPluginHost::Stop() {
    if (m_stopping) return;
    // Set first, so that a call back into Stop returns at once and HandleGetUrl refuses what the
    // module requests while it is being destroyed.
    m_stopping = true;
    m_fetcher.AbortAll();
    if (m_instanceAlive) {
        m_container->removeEventFilter(this);
        NPSavedData* saved = nullptr;  // nothing is kept for a later instance
        if (m_funcs.destroy) m_funcs.destroy(&m_instance, &saved);
        m_instanceAlive = false;
        // Objects the module released with deleteLater go now, while it is still initialised; the
        // second flush takes those released during its shutdown.
        FlushDeferredDeletes();
    }
    if (m_initialised) {
        m_module.m_pluginShutdown();
        m_initialised = false;
        FlushDeferredDeletes();
    }
    if (s_live == this) s_live = nullptr;
}

bool CPluginHost::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends the resize event after the widget has its new size, so SetWindow can read it from
    // the container.
    if (watched == m_container && event->type() == QEvent::Resize) SetWindow();
    return QObject::eventFilter(watched, event);
}

NPError CPluginHost::GetUrl(NPP instance, const char* url, const char* target) {
    CPluginHost* host = s_live;
    if (!host || !instance || instance != &host->m_instance || !host->m_instanceAlive)
        return NPERR_INVALID_INSTANCE_ERROR;
    return host->HandleGetUrl(url, target);
}

NPError CPluginHost::HandleGetUrl(const char* url, const char* target) {
    if (!url || m_stopping) return NPERR_GENERIC_ERROR;
    // The text is kept byte for byte: the module finds its download again by it.
    const QByteArray text(url);
    // With a target the URL is a link to open; a null target asks for the data itself, which is
    // fetched and delivered as a stream.
    if (target) return m_opener.Open(QByteArray(target), text) ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
    return m_fetcher.Fetch(text) ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
}

void CPluginHost::SetWindow() {
    const QSize size = m_container->size();
    // m_windowSize starts invalid, so the first call passes even for a 0x0 container. After that a
    // repeated size makes no call.
    if (!m_funcs.setwindow || size == m_windowSize) return;
    // Stored before the module is called, so a resize event for the same size raised inside
    // setwindow ends at the test above.
    m_windowSize = size;
    m_window.window = m_container;
    m_window.x = 0;
    m_window.y = 0;
    m_window.width = static_cast<uint32_t>(size.width());
    m_window.height = static_cast<uint32_t>(size.height());
    // NPRect runs top, left, bottom, right, so the height comes first: 800x600 gives {0, 0, 600,
    // 800}.
    m_window.clipRect =
        NPRect{0, 0, static_cast<uint16_t>(size.height()), static_cast<uint16_t>(size.width())};
    m_funcs.setwindow(&m_instance, &m_window);
}

// Streams are delivered as local files only: new stream, the file, end of the stream.
void CPluginHost::DeliverFile(const QByteArray& url, const QByteArray& mime, const QString& path) {
    // The module takes a writable string, so it gets a copy and m_mimeType stays as it is.
    QByteArray type = mime;
    NPStream stream{};
    stream.ndata = this;
    stream.url = url.constData();
    stream.end = static_cast<uint32_t>(QFileInfo(path).size());
    uint16_t streamType = NP_NORMAL;
    if (!m_funcs.newstream) return;
    if (m_funcs.newstream(&m_instance, type.data(), &stream, false, &streamType) != NPERR_NO_ERROR) return;
    const QByteArray localPath = QFile::encodeName(path);
    // The flag is tested again before each call, since module code run by the previous one may
    // have led to Stop.
    if (m_funcs.asfile && m_instanceAlive) m_funcs.asfile(&m_instance, &stream, localPath.constData());
    if (m_funcs.destroystream && m_instanceAlive) m_funcs.destroystream(&m_instance, &stream, NPERR_NO_ERROR);
}

void CPluginHost::OnDownloaded(const QByteArray& url, const QByteArray& mime, const QString& path) {
    if (!m_instanceAlive || m_stopping) return;
    DeliverFile(url, mime, path);
    // Marked only after the stream calls have returned, because the module is given this path
    // during them.
    m_fetcher.MarkDelivered(path);
}

void CPluginHost::OnFailed(const QByteArray& url, const QString& reason) {
    std::fprintf(stderr, "zelto-host: download of %s failed: %s\n", url.constData(), qPrintable(reason));
}

void CPluginHost::FlushDeferredDeletes() {
    // The null receiver covers all objects of this thread, and the event type limits the call to
    // deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

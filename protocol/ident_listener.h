#pragma once
// CIdentListener: listens on the ident port (TCP 113) for the queries of IRC servers and answers
// them with the module's fixed user id. A failure to listen is kept in m_lastError and nothing else:
// the chat works on without ident.

class CIdentSocket;

/// The ident port.
inline constexpr unsigned IDENT_PORT = 113;

class CIdentListener {
public:
    CIdentListener();
    virtual ~CIdentListener();
    CIdentListener(const CIdentListener&) = delete;
    CIdentListener& operator=(const CIdentListener&) = delete;

    /// 1 once listening (or already listening before), 0 when the port is not free.
    virtual int Start();
    /// Ends listening and forgets the listener; returns 1.
    virtual int Stop();

    int m_lastError = 0;
    CIdentSocket* m_listener = nullptr;
};

/// The process's one listener, made by the first IRC client; NULL when there is none.
CIdentListener*& IdentListenerOfProcess();

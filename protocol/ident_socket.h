#pragma once
// CIdentSocket: the ident responder's socket. The listening instance accepts one query connection
// at a time, dropping the older one when another comes; the accepted instance gathers the query up to its
// CR LF and answers two numbers with the module's fixed user id.

#include "platform/net/async_socket.h"

/// The request buffer's size at construction, and the most bytes read at a time.
inline constexpr int IDENT_READ_SIZE = 100;
/// A query that grows past this many bytes without its CR LF ends its connection.
inline constexpr int IDENT_MAX_QUERY = 1024;

class CIdentSocket : public CAsyncSocket {
public:
    CIdentSocket();
    ~CIdentSocket() override;

    /// On the listener: replaces the previous query connection by the waiting one.
    void OnAccept(int errorCode) override;
    /// On a query connection: collects the bytes and answers a complete query.
    void OnReceive(int errorCode) override;

    char* m_request = nullptr;
    int m_requestSize = IDENT_READ_SIZE;
    int m_requestLength = 0;
    CIdentSocket* m_connection = nullptr;

private:
    /// Appends the bytes, growing the buffer to the size needed; false when it cannot grow.
    bool Collect(const char* bytes, int count);
    /// Answers the collected query once its CR LF has arrived, then empties the collection.
    void AnswerWhenComplete();
};

#pragma once
// A small HTTP/1.1 server on loopback for tests of the network code: fixed responses by path,
// optionally slow, without a length, or cut short.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <optional>

namespace quillory::test {

struct HttpResponse {
    int status = 200;
    QByteArray body{};
    // The Content-Length announced; the body's size when unset. A larger value with a shorter
    // body makes a truncated transfer.
    std::optional<qint64> announcedLength{};
    bool sendLength = true;
    // Above 0: the body goes out in pieces of this size, pauseMs apart.
    qint64 pieceSize = 0;
    int pauseMs = 0;
};

class HttpServer {
public:
    HttpServer();
    // "http://127.0.0.1:<port>/"
    QString address() const;
    // Paths without the query; others get 404.
    void respond(const QString& path, HttpResponse response) { m_routes.insert(path, response); }
    // The request targets seen, query included.
    const QStringList& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, HttpResponse> m_routes;
    QStringList m_requests;
};

} // namespace quillory::test

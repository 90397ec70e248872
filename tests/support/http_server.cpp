/*
 * Serves fixed HTTP responses on loopback for network tests. The constructor listens on a free
 * local port and passes each new connection to serve. serve collects bytes until the end of the
 * head, records the request target, looks up the path without its query, and writes a status line,
 * an optional Content-Length and Connection: close. The body then goes out at once or in timed
 * pieces, and each socket is deleted once it disconnects.
 */
#include "support/http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace quillory::test {

HttpServer::HttpServer() {
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // One signal may stand for several connections, so every pending one is taken.
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString HttpServer::address() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void HttpServer::serve(QTcpSocket* socket) {
    // Shared by the lambda's copies, so each socket has its own buffer for as long as it lives.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        // Once the head is complete, later data is ignored, so each request is answered once.
        if (request->contains("\r\n\r\n"))
            return;
        request->append(socket->readAll());
        if (!request->contains("\r\n\r\n"))
            return;
        // "GET /info?v=2 HTTP/1.1" gives the target "/info?v=2", and the route key at 496 is
        // "/info"; a line without spaces gives an empty target.
        const QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
        const QString target = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        m_requests.append(target);
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        const HttpResponse response =
            m_routes.value(path, HttpResponse{404, QByteArrayLiteral("not found")});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                          (response.status == 200 ? " OK" : " Error") + "\r\n";
        if (response.sendLength)
            head += "Content-Length: " +
                    QByteArray::number(response.announcedLength.value_or(response.body.size())) +
                    "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        if (response.pieceSize <= 0) {
            socket->write(response.body);
            // With no length sent, the disconnect after the body is what marks its end.
            socket->disconnectFromHost();
            return;
        }
        // Pieces from a timer owned by the socket: the client may hang up at any time.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, response] {
            socket->write(response.body.mid(*sent, response.pieceSize));
            *sent += response.pieceSize;
            if (*sent >= response.body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(response.pauseMs);
    });
}

} // namespace quillory::test

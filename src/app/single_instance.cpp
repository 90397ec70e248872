/*
 * Lets a later start pass its arguments to the running instance over a local socket named per
 * user. handOver first tries to connect as a client; on success it sends the argument list
 * serialized with QDataStream. Otherwise it creates the server and listens. readMessage accepts
 * each waiting connection and emits activationRequested once a whole list has arrived.
 */
#include "app/single_instance.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace quillory {

namespace {
// Each wait, for connecting and for sending, may take up to two seconds.
constexpr int kTimeoutMs = 2000;
} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_serverName(std::move(serverName)) {
    if (m_serverName.isEmpty())
        m_serverName = QStringLiteral("quillory-%1").arg(::getuid());
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& arguments) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(kTimeoutMs)) {
        QByteArray message;
        QDataStream out(&message, QIODevice::WriteOnly);
        out << arguments;
        socket.write(message);
        socket.waitForBytesWritten(kTimeoutMs);
        socket.disconnectFromServer();
        return true;
    }
    m_server = std::make_unique<QLocalServer>();
    // Only this user may talk to the running instance.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A crashed run left its socket behind: nobody answered above, so it is stale.
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::readMessage);
    return false;
}

void SingleInstance::readMessage() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself once the sender disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            // A transaction makes a list that arrives in pieces wait: a failed commit rolls the
            // stream back, and the next readyRead reads from the start again.
            in.startTransaction();
            QStringList arguments;
            in >> arguments;
            if (in.commitTransaction())
                Q_EMIT activationRequested(arguments);
        });
    }
}

} // namespace quillory

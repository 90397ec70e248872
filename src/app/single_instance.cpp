#include "app/single_instance.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace quillory {

namespace {
constexpr int kTimeoutMs = 2000;
} // namespace

TSingleInstance::TSingleInstance(QString serverName, QObject* parent)
    : QObject(parent), FServerName(std::move(serverName)) {
    if (FServerName.isEmpty())
        FServerName = QStringLiteral("quillory-%1").arg(::getuid());
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::HandOver(const QStringList& arguments) {
    QLocalSocket socket;
    socket.connectToServer(FServerName);
    if (socket.waitForConnected(kTimeoutMs)) {
        QByteArray message;
        QDataStream out(&message, QIODevice::WriteOnly);
        out << arguments;
        socket.write(message);
        socket.waitForBytesWritten(kTimeoutMs);
        socket.disconnectFromServer();
        return true;
    }
    FServer = std::make_unique<QLocalServer>();
    // Only this user may talk to the running instance.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FServerName)) {
        // A crashed run left its socket behind: nobody answered above, so it is stale.
        QLocalServer::removeServer(FServerName);
        FServer->listen(FServerName);
    }
    connect(FServer.get(), &QLocalServer::newConnection, this, &TSingleInstance::ReadMessage);
    return false;
}

void TSingleInstance::ReadMessage() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            QStringList arguments;
            in >> arguments;
            if (in.commitTransaction())
                Q_EMIT ActivationRequested(arguments);
        });
    }
}

} // namespace quillory

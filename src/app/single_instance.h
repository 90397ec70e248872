#pragma once
// One running instance per user: a later start hands its command line to the running one and
// ends; the running one is asked to come to the front.

#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;

namespace quillory {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // serverName: one per user; the default is derived from the user id.
    explicit SingleInstance(QString serverName = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance runs: it received arguments and this process should end.
    // Otherwise this instance starts listening and becomes the running one.
    bool handOver(const QStringList& arguments);

Q_SIGNALS:
    // A later start asked to be let in; the running instance shows its window.
    void activationRequested(const QStringList& arguments);

private:
    void readMessage();

    QString m_serverName;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace quillory

/*
 * Keeps one running copy per data folder. A lock file in the folder decides which copy owns it,
 * and the owner listens on a local server whose name comes from the folder's canonical path. A
 * later copy calls notifyRunning; the owner replies "ok" and emits activationRequested. The server
 * exists only after acquire succeeds, and the destructor closes it and releases the lock.
 */
#include "ui/app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace tavek::ui {

namespace {

QString serverNameFor(const QString &dataFolder)
{
    // canonicalPath resolves links and dot segments, so two spellings of one folder give one
    // server name; it is empty for a folder that does not exist.
    const QByteArray path = QDir(dataFolder).canonicalPath().toUtf8();
    // The name is "tavek-" followed by the first 16 hex digits of the SHA-1 of the UTF-8 path.
    return QStringLiteral("tavek-") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
}

// Used once for connecting and once for the reply, so notifyRunning can wait up to four seconds.
constexpr int kWaitMs = 2000;

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_serverName(serverNameFor(dataFolder)), m_lock(QDir(dataFolder).filePath(QStringLiteral("tavek.lock")))
{
    m_lock.setStaleLockTime(0); // never stale by age; a dead owner is detected by its process id
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    m_lock.unlock();
}

bool SingleInstance::acquire()
{
    // tryLock(0) returns at once; false means another copy holds the lock.
    if (!m_lock.tryLock(0))
        return false;
    // The old server name is removed only after the lock is held, so a running owner's server is
    // never taken away.
    QLocalServer::removeServer(m_serverName); // left over by a copy that crashed
    m_server = std::make_unique<QLocalServer>();
    // UserAccessOption limits connections to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection; each socket deletes itself on disconnect, and each
        // connection emits one activation request.
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            s->write("ok");
            s->flush();
            emit activationRequested();
        }
    });
    m_server->listen(m_serverName);
    return true;
}

bool SingleInstance::notifyRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    // True only when the owner replied in time; a connection that opens without an answer counts
    // as not running.
    const bool answered = socket.waitForReadyRead(kWaitMs);
    socket.disconnectFromServer();
    return answered;
}

} // namespace tavek::ui

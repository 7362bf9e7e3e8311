#pragma once
// One running copy per data folder: a lock file held while the program runs,
// and a local socket over which a second start asks the first to come forward.

#include <QLockFile>
#include <QLocalServer>
#include <QObject>

#include <memory>

namespace tavek::ui {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy; it then listens for later starts.
    bool acquire();
    // Asks the running copy to come forward; true when it answered.
    bool notifyRunning();

signals:
    void activationRequested();

private:
    QString m_serverName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace tavek::ui

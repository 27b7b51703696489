#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalServer;

// Keeps the program to one running copy per user: a lock file held for the
// run and a local channel on which a second copy asks the first to come forward.
class TInstanciaUnica : public QObject {
    Q_OBJECT

public:
    // nombre: the product identifier; the lock and the channel are per user.
    explicit TInstanciaUnica(const QString &nombre, QObject *parent = nullptr);
    ~TInstanciaUnica() override;

    // True for the first copy. A second copy asks the first one to come
    // forward and gets false.
    bool Intentar();
    // The first copy listens on the channel from here on.
    void Escuchar();
    QString Nombre_Canal() const { return canal_; }

signals:
    void Primer_Plano();

private:
    void Atender_Conexion();
    bool Pedir_Primer_Plano() const;

    QString canal_;
    std::unique_ptr<QLockFile> bloqueo_;
    QLocalServer *servidor_ = nullptr;
};

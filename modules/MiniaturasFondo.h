#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>

#include <memory>

class QThreadPool;

// Thumbnails of record pictures decoded off the GUI thread: asking for one
// that is not ready yet queues its decoding and answers a null image; `Lista`
// tells when it can be asked again. Decoded thumbnails are kept by their
// data and size, up to a memory budget.
class TMiniaturasFondo : public QObject {
    Q_OBJECT

public:
    explicit TMiniaturasFondo(QObject *parent = nullptr);
    ~TMiniaturasFondo() override;

    QImage Miniatura(const QByteArray &jpeg, const QSize &caja);
    // Waits until every queued decoding has finished (tests, closing).
    void Esperar();
    // Decodings queued and not delivered yet.
    int Pendientes() const { return int(pendientes_.size()); }

    // The picture scaled into `caja` with its proportions, decoded at that
    // size where the format allows; null when it cannot be read.
    static QImage Decodificar(const QByteArray &jpeg, const QSize &caja);

signals:
    void Lista();

private:
    void Entregar(quint64 clave, const QImage &imagen);

    QCache<quint64, QImage> cache_;
    QSet<quint64> pendientes_;
    std::unique_ptr<QThreadPool> hilos_;
};

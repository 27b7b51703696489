/*
 * Decodes record pictures into thumbnails on a private thread pool and keeps them in a QCache
 * keyed by a hash of the data and the box. Miniatura answers from the cache or queues one decoding
 * per key, and returns a null image until then. The worker hands its result back to the object's
 * thread through a queued call to Entregar, which stores it and emits Lista so views ask again.
 */
#include "modules/MiniaturasFondo.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace {

// Kept thumbnails, in kilobytes.
constexpr int kPresupuestoKb = 96 * 1024;

// The data hash is shifted past the size bits: a 174×250 box mixes 174 shifted by 10 and 250 into
// the low 20 bits.
quint64 Clave(const QByteArray &jpeg, const QSize &caja)
{
    return (quint64(qHash(jpeg)) << 20) ^ quint64(caja.width()) << 10 ^ quint64(caja.height());
}

}  // namespace

// The cache cost counts kilobytes, so the budget is about 96 MB of decoded images.
TMiniaturasFondo::TMiniaturasFondo(QObject *parent)
    : QObject(parent), cache_(kPresupuestoKb), hilos_(std::make_unique<QThreadPool>())
{
    // One core stays free for the interface.
    hilos_->setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
}

// Queued but unstarted decodings are dropped and running ones are awaited, so no worker outlives
// the pool.
TMiniaturasFondo::~TMiniaturasFondo()
{
    hilos_->clear();
    hilos_->waitForDone();
}

// Asking the reader for a scaled size lets formats such as JPEG decode at reduced size. The final
// scale catches readers that ignore it: 1000×800 into 174×250 gives about 174×139.
QImage TMiniaturasFondo::Decodificar(const QByteArray &jpeg, const QSize &caja)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader lector(&buffer);
    lector.setAutoTransform(true);
    const QSize tamano = lector.size();
    if (tamano.isValid() && caja.isValid() && (tamano.width() > caja.width() || tamano.height() > caja.height()))
        lector.setScaledSize(tamano.scaled(caja, Qt::KeepAspectRatio));
    QImage imagen = lector.read();
    if (imagen.isNull() || !caja.isValid())
        return imagen;
    return imagen.size().boundedTo(caja) == imagen.size() ? imagen
                                                         : imagen.scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// An empty box gives a null image with nothing queued. A key already pending gives null again
// without a second decoding.
QImage TMiniaturasFondo::Miniatura(const QByteArray &jpeg, const QSize &caja)
{
    if (jpeg.isEmpty() || caja.isEmpty())
        return {};
    const quint64 clave = Clave(jpeg, caja);
    if (const QImage *hecha = cache_.object(clave))
        return *hecha;
    if (pendientes_.contains(clave))
        return {};
    pendientes_.insert(clave);
    // The guard is checked on the worker and again on the object's thread, since the object may be
    // deleted in between.
    QPointer<TMiniaturasFondo> destino(this);
    hilos_->start([destino, clave, jpeg, caja] {
        const QImage imagen = Decodificar(jpeg, caja);
        if (destino)
            QMetaObject::invokeMethod(destino, [destino, clave, imagen] {
                if (destino)
                    destino->Entregar(clave, imagen);
            }, Qt::QueuedConnection);
    });
    return {};
}

void TMiniaturasFondo::Entregar(quint64 clave, const QImage &imagen)
{
    pendientes_.remove(clave);
    // An unreadable picture is kept as a null one: it is not decoded again.
    cache_.insert(clave, new QImage(imagen), qMax<int>(1, int(imagen.sizeInBytes() / 1024)));
    emit Lista();
}

void TMiniaturasFondo::Esperar()
{
    hilos_->waitForDone();
}

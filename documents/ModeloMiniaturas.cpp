/*
 * Feeds a list view with small pictures from a dataset's image field. On a cache miss, data calls
 * Pedir, which reads the row's bytes and queues their decoding to a worker object on a
 * low-priority thread. Recibir takes the result back on the model's thread. It either caches the
 * picture or marks the row as having none, then signals the row. A generation counter, raised on
 * each reset, makes Recibir drop results that arrive after the rows were re-read.
 */
#include "documents/ModeloMiniaturas.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "formats/image/ImagenRegistro.h"

#include <QImage>

namespace {

// About 64 MB of decoded thumbnails are kept; the rest is decoded again when shown.
constexpr int kCacheKb = 64 * 1024;

int Columna(const Dataset &datos, const QString &nombre)
{
    const Campo *campo = datos.Buscar_Campo(nombre);
    // The field's position in Campos() is the column that Valor_Fila reads, or -1 when the dataset
    // has no such field.
    return campo ? int(datos.Campos().indexOf(const_cast<Campo *>(campo))) : -1;
}

}  // namespace

TModeloMiniaturas::TModeloMiniaturas(Dataset &datos, const QString &campoImagen, const QString &campoTitulo, QObject *parent)
    : QAbstractListModel(parent), datos_(datos), campoImagen_(campoImagen), campoTitulo_(campoTitulo),
      trabajador_(new QObject)
{
    // The cache's cost is counted in kilobytes, so each picture weighs its decoded size: 96 by 96
    // pixels at 4 bytes a pixel costs 36.
    cache_.setMaxCost(kCacheKb);
    hilo_.setObjectName(QStringLiteral("Miniaturas"));
    trabajador_->moveToThread(&hilo_);
    hilo_.start(QThread::LowPriority);
    connect(&datos_, &Dataset::Datos_Cambiados, this, &TModeloMiniaturas::Reiniciar);
    // A changed row loses its cached picture and its no-picture mark, so the next request decodes
    // it again.
    connect(&datos_, &Dataset::Fila_Cambiada, this, [this](int fila) {
        cache_.remove(fila);
        sinImagen_.remove(fila);
        emit dataChanged(index(fila), index(fila));
    });
    Reiniciar();
}

TModeloMiniaturas::~TModeloMiniaturas()
{
    // Decodings still queued are dropped with the worker.
    hilo_.quit();
    // The thread is stopped and joined before the worker is deleted, so no queued decoding runs on
    // a freed object.
    hilo_.wait();
    delete trabajador_;
}

void TModeloMiniaturas::Reiniciar()
{
    beginResetModel();
    // Results still queued carry the old generation, and Recibir ignores them.
    ++generacion_;
    cache_.clear();
    pendientes_.clear();
    sinImagen_.clear();
    columnaImagen_ = Columna(datos_, campoImagen_);
    columnaTitulo_ = Columna(datos_, campoTitulo_);
    endResetModel();
}

int TModeloMiniaturas::rowCount(const QModelIndex &padre) const
{
    // Without the image field the list is empty.
    return padre.isValid() || columnaImagen_ < 0 ? 0 : datos_.Num_Registros();
}

QVariant TModeloMiniaturas::data(const QModelIndex &indice, int rol) const
{
    const int fila = indice.row();
    if (!indice.isValid() || fila >= rowCount())
        return {};
    switch (rol) {
    case Qt::DecorationRole:
        if (const QPixmap *p = cache_.object(fila))
            return *p;
        // Rows known to have no picture are never asked for again, and Pedir skips rows already
        // pending, so each miss starts at most one decoding.
        if (!sinImagen_.contains(fila))
            Pedir(fila);
        return {};
    case Qt::ToolTipRole:
        return columnaTitulo_ < 0 ? QVariant() : datos_.Valor_Fila(fila, columnaTitulo_);
    case Qt::SizeHintRole:
        return QSize(kLado + 8, kLado + 8);
    default:
        return {};
    }
}

// The row's data are read here, on the dataset's thread; only the decoding moves.
void TModeloMiniaturas::Pedir(int fila) const
{
    if (pendientes_.contains(fila))
        return;
    pendientes_.insert(fila);
    const QByteArray bytes = datos_.Valor_Fila(fila, columnaImagen_).toByteArray();
    auto *yo = const_cast<TModeloMiniaturas *>(this);
    // The bytes and the generation are captured by value, so the worker reads no member. Its
    // result comes back through a queued call that runs on the model's thread.
    QMetaObject::invokeMethod(trabajador_, [yo, fila, bytes, generacion = generacion_] {
        const QImage imagen = bytes.isEmpty() ? QImage() : TImagenRegistro::Miniatura(bytes, QSize(kLado, kLado), nullptr);
        QMetaObject::invokeMethod(yo, [yo, fila, imagen, generacion] { yo->Recibir(fila, imagen, generacion); },
                                  Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void TModeloMiniaturas::Recibir(int fila, const QImage &imagen, int generacion)
{
    if (generacion != generacion_)
        return;  // from before the rows were re-read
    pendientes_.remove(fila);
    if (imagen.isNull())
        sinImagen_.insert(fila);
    else
        cache_.insert(fila, new QPixmap(QPixmap::fromImage(imagen)), qMax<qsizetype>(1, imagen.sizeInBytes() / 1024));
    emit dataChanged(index(fila), index(fila), {Qt::DecorationRole});
    emit Miniatura_Lista(fila);
}

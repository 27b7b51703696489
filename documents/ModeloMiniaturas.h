#pragma once
// TModeloMiniaturas: one small picture per record of a dataset, for a list
// view. Only the rows a view asks for are read; their pictures are decoded,
// scaled down, on a worker thread, so a dataset of thousands of pictures
// shows at once and fills in as the view scrolls.

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QThread>

class Dataset;

class TModeloMiniaturas : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kLado = 96;

    TModeloMiniaturas(Dataset &datos, const QString &campoImagen, const QString &campoTitulo, QObject *parent = nullptr);
    ~TModeloMiniaturas() override;

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;

    // Rows whose picture has been asked for and not yet delivered.
    int Pendientes() const { return pendientes_.size(); }

signals:
    // A row's picture has been decoded (a null image: none or unreadable).
    void Miniatura_Lista(int fila);

private:
    void Pedir(int fila) const;
    void Recibir(int fila, const QImage &imagen, int generacion);
    void Reiniciar();

    Dataset &datos_;
    QString campoImagen_, campoTitulo_;
    int columnaImagen_ = -1, columnaTitulo_ = -1;
    int generacion_ = 0;
    mutable QCache<int, QPixmap> cache_;
    mutable QSet<int> pendientes_;
    QSet<int> sinImagen_;
    QThread hilo_;
    QObject *trabajador_;
};

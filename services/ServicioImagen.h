#pragma once
// TServicioImagen: the shared picture commands on the current record of the
// active module window (view, add from a file, paste, delete, save to a file,
// print) and their menu. Any module that gives its pictures (TImagenModulo)
// answers them; pictures are stored as JPEG, reduced to the module's limit.

#include "widgets/ImagenModulo.h"

#include <QObject>
#include <QVariant>

#include <functional>

class Dataset;
class QAction;
class QMenu;
class QMimeData;

class TServicioImagen : public QObject {
    Q_OBJECT

public:
    enum TOperacion { opVer = 0, opCargar = 1, opEliminar = 2, opImprimir = 3, opPegar = 4, opSalvar = 5 };

    explicit TServicioImagen(QObject *parent = nullptr);
    ~TServicioImagen() override;

    const QList<QAction *> &Acciones() const { return acciones_; }
    QMenu *Menu() const { return menu_; }

    static void Ejecutar(const TImagenModulo &modulo, int operacion);

    // Each returns true when the record's picture was changed or the file written.
    static bool Cargar_Fichero(const TImagenModulo &modulo, const QString &fichero);
    static bool Pegar(const TImagenModulo &modulo, const QMimeData &datos);
    static bool Eliminar(const TImagenModulo &modulo);
    static bool Salvar(const TImagenModulo &modulo, const QString &fichero);

    // Edits the record `id` of a live dataset: opens it, sets the field,
    // posts, and closes it again; a failed post is cancelled.
    static bool Grabar_Campo(Dataset &vivo, qint64 id, const QString &campo, const QVariant &valor);

    // The file dialogs (tests replace them): the chosen file, or empty.
    static std::function<QString(const QString &carpeta)> Dialogo_Abrir;
    static std::function<QString(const QString &carpeta)> Dialogo_Guardar;

private:
    void Preparar_Menu();
    static bool Guardar(const TImagenModulo &modulo, const QByteArray &jpeg);
    static void Ver(const TImagenModulo &modulo);
    static void Imprimir(const TImagenModulo &modulo);
    static QString Carpeta_Imagenes();
    static void Recordar_Carpeta(const QString &fichero);

    QList<QAction *> acciones_;
    QMenu *menu_ = nullptr;
};

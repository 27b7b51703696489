#pragma once

#include "data/Derechos.h"
#include "data/Funcion.h"

#include <QString>
#include <QVariant>

class Dataset;

// What a new contact starts with: the default town, province and country of
// the options (country 0: none).
struct TDefectosContacto {
    QString poblacion;
    QString provincia;
    qint64 pais = 0;
};

// The record rules of the look-up list editors (event and member groups,
// countries, contacts) over their shared dataset: the modes, the texts they
// show, when accepting is allowed, and the row's insert, post and delete.
class TEdicionLista {
public:
    // Modes: 0 view (read-only), 1 edit, 2 new or copy, 3 delete.
    enum TModo { Ver = 0, Editar = 1, Nuevo = 2, Borrar = 3 };

    TEdicionLista(Dataset &dataset, TFuncion funcion);

    Dataset &Dataset_Lista() const { return dataset_; }
    TFuncion Funcion() const { return funcion_; }
    int Modo() const { return modo_; }
    bool Editable() const { return modo_ == Editar || modo_ == Nuevo; }

    // Puts the dataset's row in the mode's state: edit, or a new row (a copy of
    // the current one when the dataset copies on append) with the function
    // number, the given name and, for a new contact, the defaults. False when
    // the row could not be put in edit (a lock the user gave up on).
    bool Abrir(int modo, const QString &nombre = {}, const TDefectosContacto &defectos = {});
    // "Edit Event", "New Country", "Copy Agenda", "Delete Group".
    QString Titulo() const;
    // Accepting needs a name.
    static bool Puede_Aceptar(const QString &nombre) { return !nombre.isEmpty(); }
    // Asked before deleting, with the row's name.
    static QString Pregunta_Borrar(const QString &nombre);
    static QString Pregunta_Cancelar();

    // Posts the row (modes 1 and 2); false when an error handler gave up.
    // Engine errors (a duplicate name) pass to the caller, the row still open.
    bool Grabar();
    // Deletes the current row; false when an error handler gave up.
    bool Eliminar();
    // Drops the changes of an open row.
    void Cancelar();
    // The key of the current row, -1 when there is none.
    qint64 Clave() const;

    // Whether the user may change the look-up lists: always on a local
    // database, with the fBdsAux right when connected.
    static bool Puede_Editar_Listas(bool conectado, const TDerechos &derechos);

private:
    Dataset &dataset_;
    TFuncion funcion_;
    int modo_ = Editar;
};

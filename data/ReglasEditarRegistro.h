#pragma once

#include "data/Funcion.h"

#include <QString>
#include <QVariantList>

class Dataset;
class TFormModuloDatos;

// What a record editor of a module (diary, members) decides without a
// window: its titles, the live twin's query, and saves and deletes that keep
// a record's attachments with it in one transaction.
class TReglasEditarRegistro {
public:
    enum TModo : int { mVer = 0, mEditar = 1, mAnadir = 2, mBorrar = 3 };

    static QString Titulo(TFuncion funcion, int modo, bool copia);
    // The module query's SQL for its twin: the first line becomes a plain select
    // of the table and the order goes.
    static QString Sql_Gemelo(const QString &sqlModulo, const QString &tabla);

    TReglasEditarRegistro(TFormModuloDatos &datos, TFuncion funcion);
    virtual ~TReglasEditarRegistro() = default;
    TFuncion Funcion() const { return funcion_; }

    // Gives the twin its query for a mode (the module query's condition and
    // filter, or the whole table when deleting or when the module query is closed).
    void Preparar_Gemelo(int modo);
    // Posts the twin's row; when copying, the source record's attachments are
    // copied to the new record in the same transaction. False when the post was
    // refused by an error handler; engine errors are thrown, and then nothing
    // is written and the row stays pending in the twin.
    bool Grabar(qint64 origenCopia);
    // Deletes the twin's current record, its attachments and what depends on
    // it in one transaction.
    bool Borrar();

protected:
    // Rows of other tables deleted with the record, inside the transaction.
    virtual void Borrar_Dependientes(qint64 /*id*/) {}
    // Module stamps marked after a delete besides the record's own.
    virtual void Marcar_Borrado() {}
    TFormModuloDatos &datos_;

private:
    void Restaurar_Insercion(const QVariantList &valores);

    TFuncion funcion_;
    Dataset &gemelo_;
    const Dataset &modulo_;
};

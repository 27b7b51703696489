#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

class TFormModuloDatos;

// What the diary entry editor decides without a window: titles, when an entry
// may be accepted, validation, the time joined to the date, the live twin's
// query, and saves and deletes that keep an entry's attachments with it in
// one transaction.
class TReglasEditarBdPpal {
public:
    enum TModo : int { mVer = 0, mEditar = 1, mAnadir = 2, mBorrar = 3 };
    // The first field that fails validation.
    enum class TFallo { Ninguno, Descripcion, Fecha, Hora };

    static QString Titulo(int modo, bool copia);
    static bool Puede_Aceptar(int modo, bool hayMiembro, const QString &descripcion);
    static TFallo Validar(const QString &descripcion, bool hayFecha, const QString &hora);
    // A time typed as "h:mm" or "h:mm:ss" (24 hours); none when it is not one.
    static std::optional<QTime> Leer_Hora(const QString &texto);
    static QString Texto_Hora(const QTime &hora);
    static QDateTime Unir_Fecha_Hora(const QDate &fecha, const QTime &hora);
    // The module query's SQL for its twin: the first line becomes a plain select
    // of the table and the order goes.
    static QString Sql_Gemelo(const QString &sqlModulo, const QString &tabla);

    explicit TReglasEditarBdPpal(TFormModuloDatos &datos);

    // Gives QryPpalVivo its query for a mode (the module query's condition and
    // filter, or the whole table when deleting or when the module query is closed).
    void Preparar_Gemelo(int modo);
    // Posts the twin's row; when copying, the source entry's attachments are
    // copied to the new entry in the same transaction. False when the post was
    // refused by an error handler; engine errors are thrown, and then nothing
    // is written and the row stays pending in the twin.
    bool Grabar(qint64 origenCopia);
    // Deletes the twin's current entry and its attachments in one transaction.
    bool Borrar();

private:
    void Restaurar_Insercion(const QVariantList &valores);

    TFormModuloDatos &datos_;
};

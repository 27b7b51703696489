#pragma once

#include "data/ReglasEditarRegistro.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

class TFormModuloDatos;

// What the diary entry editor decides without a window: titles, when an entry
// may be accepted, validation and the time joined to the date; saves and
// deletes are the shared record rules over QryPpalVivo.
class TReglasEditarBdPpal : public TReglasEditarRegistro {
public:
    // The first field that fails validation.
    enum class TFallo { Ninguno, Descripcion, Fecha, Hora };

    static QString Titulo(int modo, bool copia);
    static bool Puede_Aceptar(int modo, bool hayMiembro, const QString &descripcion);
    static TFallo Validar(const QString &descripcion, bool hayFecha, const QString &hora);
    // A time typed as "h:mm" or "h:mm:ss" (24 hours); none when it is not one.
    static std::optional<QTime> Leer_Hora(const QString &texto);
    static QString Texto_Hora(const QTime &hora);
    static QDateTime Unir_Fecha_Hora(const QDate &fecha, const QTime &hora);

    explicit TReglasEditarBdPpal(TFormModuloDatos &datos);
};

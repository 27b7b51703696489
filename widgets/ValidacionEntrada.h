#pragma once
// Decisions of the input helpers that need no window: which key a numeric or time edit
// takes, what the arrow keys do to a time, and whether a time or date text is valid.

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// Input masks of prepared edits (digits optional, "_" for blanks).
inline const QString kMascaraFecha = QStringLiteral("99/99/9999;_");
inline const QString kMascaraHora24 = QStringLiteral("99:99;_");
// 12-hour clock: n free characters for the AM or PM text.
QString Mascara_Hora12(int letras);

// Numeric key filter of an edit with tag t (decimals + 10 × signed). The text is the edit's
// text without its selection, cursor the insertion point in it. Returns the character to
// insert (a "." becomes the decimal separator), or nothing when the key is refused.
std::optional<QChar> Filtrar_Tecla_Numerica(const QString &texto, int cursor, QChar tecla,
                                            int tag, QChar separador);

// A key typed into a 12-hour time edit.
struct TTeclaHora
{
    bool consumir = false;
    std::optional<QString> texto;  // the new text, caret at 6
};
TTeclaHora Tecla_Hora12(const QString &texto, int cursor, QChar tecla, const QString &am,
                        const QString &pm);

// Up or down arrow released in a time edit; nothing when the caret is outside hour,
// minutes and (12-hour clock) the AM/PM text.
std::optional<QString> Flecha_Hora(const QString &texto, int cursor, bool arriba, bool hora12,
                                   const QString &am, const QString &pm);

// Check of a time edit's shown text (blanks as "_") on exit.
struct TValidacionHora
{
    bool valida = true;
    std::optional<QString> texto;  // completed with the AM text
};
TValidacionHora Validar_Texto_Hora(const QString &crudo, bool hora12, const QString &am,
                                   const QString &pm);

// A date text in the short format (day and month may lack their leading zero).
std::optional<QDate> Texto_A_Fecha(const QString &texto, const QString &formato);

// Check of a date field's shown text (blanks as "_").
struct TValidacionFecha
{
    enum Estado { Fecha, Vaciar, Error } estado = Error;
    QDate fecha;
    QString mensaje;  // for Error
};
TValidacionFecha Validar_Texto_Fecha(const QString &texto, bool requerido, const QString &formato);

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Date helpers and their English texts under the conventions of
// ConvencionesFecha.h. Day and month numbers print without leading zeros,
// years with four digits.

QString Nombre_Dia(const QDate &fecha, bool elevar);
QString Nombre_Mes(int mes, bool elevar); // 1 to 12
QString Nombre_Mes_Fecha(const QDate &fecha, bool elevar);

QString Fecha_Larga(const QDate &fecha, bool semana);      // January 5, 2026 / 5 January 2026
QString Fecha_Larga_Dia(const QDate &fecha, bool semana);  // Monday, January 5, 2026
QString Fecha_Corta(const QDate &fecha, bool semana);      // Jan-5-2026 / 5-Jan-2026
QString Fecha_Corta_Dia(const QDate &fecha, bool semana);  // Monday, Jan-5-2026
QString Fecha_Hora_Texto(const QDateTime &fecha);          // Monday, January 5, 2026 at 09:30

int Anio_Actual();
int Anio(const QDate &fecha);
int Mes(const QDate &fecha);
int Dia(const QDate &fecha);
QDateTime Ahora_Sin_Ms();

int Dias_Entre(const QDate &a, const QDate &b);          // a − b in whole days
int Minutos_Entre(const QDateTime &a, const QDateTime &b); // a − b, rounded
int Dias_Mes(const QDate &fecha);
int Semana_Anio(const QDate &fecha);                     // ISO 8601

// Years, months and days from one date to another ("1 year, 2 months, 3 days").
QString TextoTranscurrido(const QDate &desde, const QDate &hasta);
// "today", "3 days to go", "1 day ago".
QString Texto_Dias_Relativo(const QDate &fecha, const QDate &referencia, bool elevar);

// An empty text or an untouched date mask.
bool Fecha_Vacia(const QString &texto);
// A time typed as H:mm or H:mm:ss, optionally followed by AM or PM.
std::optional<QTime> Leer_Hora(const QString &texto);
bool Hora_Valida(const QString &texto);

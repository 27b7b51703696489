#pragma once

#include "engine/DefTabla.h"

#include <QList>
#include <QString>

// The schema of every table of the system, held as data: fields in stored
// order with their types and sizes, indexes and the user version this
// release expects, and which tables are personal (enciphered) or live only
// in the server database.

constexpr int NumTablasBd = 10;

// The ten tables: the seven of a local data folder first, then the three of
// the server database.
const QList<DefTabla> &Tablas_Bd();
QList<DefTabla> Tablas_Locales();
// Looks a table up by name without regard to case; null when unknown.
const DefTabla *Tabla_Bd(const QString &nombre);

// BdPpal and BdMiembros: enciphered with the table password.
bool Tabla_Personal(const QString &nombre);
// BdRedUsuarios, BdRedPrivilegios, BdRedConfig: server database only.
bool Tabla_Red(const QString &nombre);

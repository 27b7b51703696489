#pragma once

#include <QDate>
#include <QString>

// Writes the installation data folder: every table of a local data folder,
// empty, then the sample records (marked fPrueba where the table has the
// flag) that make the first start look alive. Entries span the months
// before `hoy`. The personal tables are enciphered with the built-in default
// table password; the folder holds table files only.
void Generar_Datos_Instalacion(const QString &carpeta, const QDate &hoy);

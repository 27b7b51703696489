#pragma once
// The content of a report as plain text (page by page, cells at their
// columns), CSV (title, column headers once, rows and summaries) and HTML.

#include "formats/report/Informe.h"

enum class TFormatoExportacion { Texto, Csv, Html };

QString Texto_Informe(const TInforme &informe);
QString Csv_Informe(const TInforme &informe);
QString Html_Informe(const TInforme &informe);

// Writes the export in UTF-8; false with the message when it cannot.
bool Exportar_Informe(const TInforme &informe, TFormatoExportacion formato, const QString &fichero,
                      QString *error);

#pragma once
// The report file: a generated report kept with its pages, so the preview can
// show it again later. Layout in docs/report-file.md.

#include "formats/report/Informe.h"

#include <optional>

class TFicheroInforme {
public:
    static constexpr quint16 kVersion = 1;

    static bool Grabar(const TInforme &informe, const QString &fichero, QString *error);
    // The report, or nothing with the reason in `error`.
    static std::optional<TInforme> Cargar(const QString &fichero, QString *error);

    static QByteArray Codificar(const TInforme &informe);
    static std::optional<TInforme> Decodificar(const QByteArray &datos, QString *error);
};

#pragma once

#include <QString>
#include <QTextListFormat>

#include <array>

class QTextCursor;
class QTextDocument;

// Outline numbering. The lists whose format carries PropGrupoEsquema form
// one numbered outline per group, a level per list indent (1 to 9): the
// items of one level under one parent are a list of their own, so numbering
// restarts under every parent, and a level that shows the numbers of the
// levels above it ("1.2.1.4.") carries them as its prefix.

struct TNivelEsquema {
    QTextListFormat::Style estilo = QTextListFormat::ListDecimal; // ListStyleUndefined: no number
    QString sufijo = QStringLiteral(".");
    bool previos = false; // the numbers of the levels above go first
    bool operator==(const TNivelEsquema &) const = default;
};

using TTablaEsquema = std::array<TNivelEsquema, 9>;

// Arabic numbers with "." after them, each with the numbers above it.
TTablaEsquema Esquema_Legal();
// i. a. 1. i) a) 1) and no number on levels 7 to 9.
TTablaEsquema Esquema_Defecto();

// The level (0-based) of a list format as the outline table gives it.
TNivelEsquema Nivel_Esquema(const QTextListFormat &f);
void Poner_Nivel_Esquema(QTextListFormat &f, const TNivelEsquema &nivel);

// Every list of the document joins outline group 1 with the formats of `tabla`.
void Aplicar_Esquema(QTextDocument &doc, const TTablaEsquema &tabla);
// Moves the paragraph at `c` one outline level deeper (`paso` 1) or up
// (`paso` -1) and renumbers; false when it is not in an outline or already
// at the first or last level.
bool Cambiar_Nivel_Esquema(const QTextCursor &c, int paso);
// Splits the outline groups into their runs and sets the numbers of the
// levels above as prefixes. Nothing changes when they are already so.
void Numerar_Esquema(QTextDocument &doc);

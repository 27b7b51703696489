#pragma once

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QList>

class QTextDocument;

// The style sheet at work on a document: paragraphs name their style in
// PropEstilo, runs their character style in PropEstiloCaracter.

// The style of that name and kind; nullptr when the sheet has none.
TEstiloRtf *Buscar_Estilo(QList<TEstiloRtf> &estilos, const QString &nombre, bool caracter);

// The style's formats over the paragraphs (or, for a character style, the
// runs) that use it.
void Aplicar_Estilo(QTextDocument &doc, const TEstiloRtf &estilo);

// Paragraph styles "AUTO1", "AUTO2", … made from the text: each paragraph
// without a style gets the one with its paragraph format and the character
// format of its first run, new ones added to `estilos`. Returns how many
// were added.
int Crear_Estilos_Auto(QTextDocument &doc, QList<TEstiloRtf> &estilos);

// Only the properties a style sheet keeps.
TEstiloRtf Estilo_De(const QString &nombre, const QTextBlockFormat &parrafo, const QTextCharFormat &formato);

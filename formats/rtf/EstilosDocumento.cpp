/*
 * Keeps a document's style sheet in step with its text. Estilo_De cuts a paragraph format and a
 * character format down to the properties listed in kPropsParrafo and kPropsCaracter.
 * Buscar_Estilo finds a style by name and kind, and Aplicar_Estilo merges a style's formats into
 * the text that names it. Crear_Estilos_Auto names every unstyled, non-blank paragraph after an
 * "AUTO" style with equal formats and appends a new one when none matches. Both of the last two
 * work inside a single edit block.
 */
#include "formats/rtf/EstilosDocumento.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {
// Paragraph properties a style keeps: alignment, margins, first-line indent and line height.
constexpr int kPropsParrafo[] = {
    QTextFormat::BlockAlignment, QTextFormat::BlockLeftMargin,   QTextFormat::BlockRightMargin,
    QTextFormat::TextIndent,     QTextFormat::BlockTopMargin,    QTextFormat::BlockBottomMargin,
    QTextFormat::LineHeight,     QTextFormat::LineHeightType,
};
// Character properties a style keeps: font, size, weight, italic, underline, strike-out and
// colours.
constexpr int kPropsCaracter[] = {
    QTextFormat::FontFamilies,    QTextFormat::FontPointSize,       QTextFormat::FontWeight,
    QTextFormat::FontItalic,      QTextFormat::TextUnderlineStyle,  QTextFormat::FontStrikeOut,
    QTextFormat::ForegroundBrush, QTextFormat::BackgroundBrush,
};

// Copies only the listed properties that `origen` actually has, so unset ones stay unset and a
// later merge leaves the text's own values for them.
template <typename F, std::size_t N>
F Solo(const F &origen, const int (&propiedades)[N])
{
    F r;
    for (int p : propiedades) {
        if (origen.hasProperty(p))
            r.setProperty(p, origen.property(p));
    }
    return r;
}
}

// Linear search returning the first match; the pointer points into the list and holds only while
// the list is not resized.
TEstiloRtf *Buscar_Estilo(QList<TEstiloRtf> &estilos, const QString &nombre, bool caracter)
{
    for (TEstiloRtf &e : estilos) {
        if (e.nombre == nombre && e.caracter == caracter)
            return &e;
    }
    return nullptr;
}

TEstiloRtf Estilo_De(const QString &nombre, const QTextBlockFormat &parrafo, const QTextCharFormat &formato)
{
    TEstiloRtf e;
    e.nombre = nombre;
    e.parrafo = Solo(parrafo, kPropsParrafo);
    e.formato = Solo(formato, kPropsCaracter);
    return e;
}

void Aplicar_Estilo(QTextDocument &doc, const TEstiloRtf &estilo)
{
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A character style is looked up run by run; a paragraph style is looked up by the block's
        // own tag.
        if (estilo.caracter) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // Each run tagged with the style's name is selected and merged, so properties the
                // style does not set keep their values.
                if (f.charFormat().stringProperty(PropEstiloCaracter) != estilo.nombre)
                    continue;
                c.setPosition(f.position());
                c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
                c.mergeCharFormat(estilo.formato);
            }
        } else if (b.blockFormat().stringProperty(PropEstilo) == estilo.nombre) {
            // The collapsed cursor merges the paragraph format, then the block is selected to
            // merge the character format into its text.
            c.setPosition(b.position());
            c.mergeBlockFormat(estilo.parrafo);
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            c.mergeCharFormat(estilo.formato);
            // Also sets the block's own character format, which shapes an empty paragraph and text
            // typed at its start.
            c.mergeBlockCharFormat(estilo.formato);
        }
    }
    c.endEditBlock();
}

int Crear_Estilos_Auto(QTextDocument &doc, QList<TEstiloRtf> &estilos)
{
    // Continues after the highest existing AUTO number: "AUTO7" gives 7, and a name like "AUTOx"
    // reads as 0, so new names never repeat an existing AUTO name.
    int numero = 0;
    for (const TEstiloRtf &e : estilos) {
        if (e.nombre.startsWith(QStringLiteral("AUTO")))
            numero = qMax(numero, e.nombre.mid(4).toInt());
    }
    int creados = 0;
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Blank paragraphs and paragraphs that already have a style are left alone.
        if (b.text().trimmed().isEmpty() || !b.blockFormat().stringProperty(PropEstilo).isEmpty())
            continue;
        // The name stays empty until a match is found or a new number is given; the first run
        // exists because the text is not blank.
        TEstiloRtf nuevo = Estilo_De(QString(), b.blockFormat(), b.begin().fragment().charFormat());
        // The probe takes `e`'s own name and the paragraph kind, so only the two formats decide
        // whether an AUTO paragraph style matches.
        const auto igual = std::find_if(estilos.cbegin(), estilos.cend(), [&](const TEstiloRtf &e) {
            return !e.caracter && e.nombre.startsWith(QStringLiteral("AUTO"))
                && TEstiloRtf{e.nombre, false, nuevo.parrafo, nuevo.formato} == e;
        });
        if (igual != estilos.cend()) {
            nuevo.nombre = igual->nombre;
        } else {
            nuevo.nombre = QStringLiteral("AUTO%1").arg(++numero);
            estilos.append(nuevo);
            ++creados;
        }
        // A format holding only the tag is merged, so the paragraph's other properties stay.
        QTextBlockFormat f;
        f.setProperty(PropEstilo, nuevo.nombre);
        c.setPosition(b.position());
        c.mergeBlockFormat(f);
    }
    c.endEditBlock();
    return creados;
}

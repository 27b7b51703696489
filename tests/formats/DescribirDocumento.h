/*
 * Turns a QTextDocument into one line per paragraph and a few lines per table, so tests can
 * compare structure as text. Describir walks the root frame through Marco, which sends blocks to
 * Bloque, tables to Tabla and other frames back to itself. Bloque appends each fragment's text
 * with the attribute list from Caracter, and Tabla describes each cell once and indents its
 * paragraphs by two spaces. Verificar_Descripcion then checks that each expected snippet occurs
 * somewhere in the result.
 */
#pragma once

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <cmath>

// A document's structure as lines of text, for comparisons in tests:
//   P align=c li=36 list=decimal/1 style=Title | "Hello"{b,fs=14} "world"
//   TABLE 2x3 | CELL 0,0 1x2 bg=#ffff00 | P | "text"
// Only what the RTF codec reads and writes is described.

namespace descripcion {
// Rounds to two decimals before formatting, so 36.005 becomes "36.01" and 14.0 prints as "14",
// which keeps descriptions stable against float noise.
inline QString Num(qreal v) { return QString::number(std::round(v * 100) / 100); }

// Gives "#rrggbb" without alpha, e.g. "#ff0000".
inline QString Color(const QBrush &b) { return b.color().name(); }

// Lists the set character attributes in a fixed order inside braces. It returns an empty string
// when none are set, so a plain fragment is only its quoted text.
inline QString Caracter(const QTextCharFormat &f)
{
    QStringList a;
    // Bold is reported only when a weight is set explicitly and is at least DemiBold, so an unset
    // weight never shows as "b".
    if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold)
        a << QStringLiteral("b");
    if (f.fontItalic())
        a << QStringLiteral("i");
    // Shows the Qt underline style number, e.g. SingleUnderline gives "ul1". A run flagged with
    // PropSubrayadoDoble shows "uldb" instead of its number.
    if (f.underlineStyle() != QTextCharFormat::NoUnderline)
        a << QStringLiteral("ul%1").arg(f.boolProperty(PropSubrayadoDoble) ? QStringLiteral("db") : QString::number(f.underlineStyle()));
    if (f.fontStrikeOut())
        a << QStringLiteral("strike");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        a << QStringLiteral("sup");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        a << QStringLiteral("sub");
    if (f.fontCapitalization() == QFont::AllUppercase)
        a << QStringLiteral("caps");
    if (f.fontCapitalization() == QFont::SmallCaps)
        a << QStringLiteral("scaps");
    if (f.hasProperty(QTextFormat::FontPointSize))
        a << QStringLiteral("fs=") + Num(f.fontPointSize());
    // Only the first family is shown.
    if (!f.fontFamilies().toStringList().isEmpty())
        a << QStringLiteral("font=") + f.fontFamilies().toStringList().first();
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        a << QStringLiteral("fg=") + Color(f.foreground());
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        a << QStringLiteral("bg=") + Color(f.background());
    if (!f.anchorHref().isEmpty())
        a << QStringLiteral("href=") + f.anchorHref();
    if (!f.anchorNames().isEmpty())
        a << QStringLiteral("names=") + f.anchorNames().join(u'+');
    if (f.hasProperty(PropCampoFusion))
        a << QStringLiteral("merge=") + f.stringProperty(PropCampoFusion);
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        // Shows the displayed size in points, plus the metafile type and byte count when the
        // picture keeps metafile data, e.g. "img=72x36,meta=wmf:5".
        a << QStringLiteral("img=%1x%2").arg(Num(img.width()), Num(img.height()));
        if (img.hasProperty(PropMetaArchivo))
            a << QStringLiteral("meta=%1:%2").arg(img.stringProperty(PropTipoMetaArchivo)).arg(img.property(PropMetaArchivo).toByteArray().size());
    }
    return a.isEmpty() ? QString() : u'{' + a.join(u',') + u'}';
}

inline QString Bloque(const QTextBlock &b)
{
    const QTextBlockFormat f = b.blockFormat();
    QStringList a{QStringLiteral("P")};
    if (f.hasProperty(QTextFormat::BlockAlignment)) {
        // Only the horizontal bits count. Center is tested before right and justify, and anything
        // else, including AlignLeft, is written as 'l'.
        const Qt::Alignment al = f.alignment() & Qt::AlignHorizontal_Mask;
        a << QStringLiteral("align=") + (al & Qt::AlignHCenter ? u'c' : al & Qt::AlignRight ? u'r' : al & Qt::AlignJustify ? u'j' : u'l');
    }
    const std::pair<int, const char *> medidas[] = {
        {QTextFormat::BlockLeftMargin, "li"}, {QTextFormat::BlockRightMargin, "ri"}, {QTextFormat::TextIndent, "fi"},
        {QTextFormat::BlockTopMargin, "sb"},  {QTextFormat::BlockBottomMargin, "sa"}};
    // A margin or indent appears only when it is present and nonzero, so an explicit 0 and an
    // absent value describe the same way.
    for (const auto &[p, n] : medidas) {
        if (f.hasProperty(p) && f.doubleProperty(p) != 0)
            a << QStringLiteral("%1=%2").arg(QLatin1String(n), Num(f.doubleProperty(p)));
    }
    // Shows the line-height type number and value, e.g. proportional 150% is "lh=1:150".
    if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
        a << QStringLiteral("lh=%1:%2").arg(f.lineHeightType()).arg(Num(f.lineHeight()));
    // Each tab is shown as its QTextOption::TabType number and its position in points.
    for (const QTextOption::Tab &t : f.tabPositions())
        a << QStringLiteral("tab=%1:%2").arg(t.type).arg(Num(t.position));
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        a << QStringLiteral("pagebreak");
    if (f.headingLevel() > 0)
        a << QStringLiteral("heading=%1").arg(f.headingLevel());
    if (f.hasProperty(PropEstilo))
        a << QStringLiteral("style=") + f.stringProperty(PropEstilo);
    if (QTextList *l = b.textList()) {
        // Shows style number, indent and 1-based item number. "list=-1/1#2" is the second item of
        // a style -1 list at indent 1.
        a << QStringLiteral("list=%1/%2#%3").arg(l->format().style()).arg(l->format().indent()).arg(l->itemNumber(b) + 1);
        if (l->format().hasProperty(PropInicioLista))
            a << QStringLiteral("start=%1").arg(l->format().intProperty(PropInicioLista));
    }
    QStringList fragmentos;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        QString texto = fr.text();
        // Embedded objects such as pictures appear as '#' in the quoted text.
        texto.replace(QChar::ObjectReplacementCharacter, u'#');
        fragmentos << u'"' + texto + u'"' + Caracter(fr.charFormat());
    }
    return a.join(u' ') + QStringLiteral(" | ") + fragmentos.join(u' ');
}

inline void Marco(QTextFrame *marco, QStringList &lineas);

// Writes the "TABLE rowsxcols" header, then a CELL line for each cell followed by its paragraphs,
// then "END TABLE". Only blocks inside a cell are listed, so frames nested in a cell do not
// appear.
inline void Tabla(QTextTable *t, QStringList &lineas)
{
    lineas << QStringLiteral("TABLE %1x%2").arg(t->rows()).arg(t->columns());
    for (int r = 0; r < t->rows(); ++r) {
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell celda = t->cellAt(r, c);
            // cellAt on a covered position returns the spanning cell. Skipping it unless this is
            // the cell's origin lists each merged cell once: a 1x2 cell at 0,0 is met again at 0,1
            // and skipped.
            if (celda.row() != r || celda.column() != c)
                continue;
            const QTextTableCellFormat f = celda.format().toTableCellFormat();
            QString linea = QStringLiteral("CELL %1,%2 %3x%4").arg(r).arg(c).arg(celda.rowSpan()).arg(celda.columnSpan());
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                linea += QStringLiteral(" bg=") + Color(f.background());
            // Steps through four consecutive property ids starting at the top border. As the
            // border fixture shows, border0 is the top and border3 the right. Each entry is the
            // border style number followed by its width.
            for (int i = 0; i < 4; ++i) {
                if (f.intProperty(QTextFormat::TableCellTopBorderStyle + i) != QTextFrameFormat::BorderStyle_None)
                    linea += QStringLiteral(" border%1=%2:%3").arg(i).arg(f.intProperty(QTextFormat::TableCellTopBorderStyle + i)).arg(Num(f.doubleProperty(QTextFormat::TableCellTopBorder + i)));
            }
            if (f.verticalAlignment() != QTextCharFormat::AlignNormal)
                linea += QStringLiteral(" valign=%1").arg(f.verticalAlignment());
            lineas << linea;
            for (auto it = celda.begin(); !it.atEnd(); ++it) {
                if (it.currentBlock().isValid())
                    lineas << QStringLiteral("  ") + Bloque(it.currentBlock());
            }
        }
    }
    lineas << QStringLiteral("END TABLE");
}

// Keeps document order. Top-level blocks and nested non-table frames produce unindented lines, and
// only cell paragraphs get the two-space indent from Tabla.
inline void Marco(QTextFrame *marco, QStringList &lineas)
{
    for (auto it = marco->begin(); !it.atEnd(); ++it) {
        if (it.currentBlock().isValid())
            lineas << Bloque(it.currentBlock());
        else if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            Tabla(t, lineas);
        else if (it.currentFrame())
            Marco(it.currentFrame(), lineas);
    }
}
}

// Lines are joined with newlines, so an expected snippet may span several consecutive lines.
inline QString Describir(const QTextDocument &doc)
{
    QStringList lineas;
    descripcion::Marco(doc.rootFrame(), lineas);
    return lineas.join(u'\n');
}

// Fails the test unless the description of `doc` contains every one of `esperado`.
inline void Verificar_Descripcion(const QTextDocument &doc, const QStringList &esperado)
{
    // Each snippet is a substring test, so snippets may be partial lines and their relative order
    // is not checked.
    const QString d = Describir(doc);
    for (const QString &linea : esperado)
        QVERIFY2(d.contains(linea), qPrintable(QStringLiteral("missing:\n%1\nin:\n%2").arg(linea, d)));
}

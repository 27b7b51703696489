/*
 * Writes the rows of a grid view to a file as semicolon-separated text, HTML, XML or an Excel
 * workbook. Leer_Filas reads a copy of the view's dataset into a flat list of rows holding the
 * visible columns. It inserts a heading row whenever a grouping value changes. The four writers
 * then turn that one list into their output. Exportar checks that there is data, turns exceptions
 * from reading into an error message, and writes text formats through QSaveFile, so nothing
 * replaces the target unless the commit succeeds.
 */
#include "grids/ExportarVista.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "formats/workbook/EscritorXls.h"
#include "formats/workbook/LibroCalculo.h"
#include "grids/tInfocxGrid.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <memory>

namespace {

using FilaExportada = ExportarVista::Fila;

QString Texto_Valor(const QVariant &v, const Campo *c)
{
    // Null becomes empty text, and without a field the value is treated as a string. Dates use ISO
    // form, and reals keep 15 significant digits.
    if (v.isNull())
        return {};
    switch (c ? c->Tipo() : TipoCampo::Cadena) {
    case TipoCampo::Fecha: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case TipoCampo::FechaHora: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case TipoCampo::Booleano: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TipoCampo::Real:
    case TipoCampo::Moneda: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

} // namespace

QList<FilaExportada> ExportarVista::Leer_Filas(const tInfocxGrid &info, QList<const TColumnaVista *> *columnas)
{
    // The copy is owned here and deleted on return.
    std::unique_ptr<Dataset> ds(info.Dataset_Copia());
    ds->Abrir();
    QList<int> indices;
    // Only visible columns whose field the copy has are exported, in display order. The pointers
    // handed back point into info.estado.
    for (const TColumnaVista &c : info.estado.columnas)
        if (c.visible && ds->Buscar_Campo(c.campo)) {
            *columnas << &c;
            indices << ds->Buscar_Campo(c.campo)->Indice();
        }
    const QList<const TColumnaVista *> grupos = info.estado.Agrupadas();
    QList<FilaExportada> filas;
    QVariantList anteriores;
    // Filas_Hasta is asked for up to the largest int, and the count it returns bounds the row
    // loop.
    const int total = ds->Filas_Hasta(std::numeric_limits<int>::max());
    for (int f = 0; f < total; ++f) {
        // Example with groups A and B over rows (1,x), (1,y), (2,y): the output is A 1, B x, row,
        // B y, row, A 2, B y, row. A change at level g truncates the deeper values, so those
        // levels are emitted again.
        for (int g = 0; g < grupos.size(); ++g) {
            const Campo *c = ds->Buscar_Campo(grupos[g]->campo);
            const QVariant v = c ? ds->Valor_Fila(f, c->Indice()) : QVariant();
            if (anteriores.size() > g && anteriores[g] == v)
                continue;
            anteriores = anteriores.mid(0, g);
            anteriores << v;
            // A heading row holds one text, "Title: value", and in valores the path of group
            // values down to this level.
            filas << FilaExportada{true, {QStringLiteral("%1: %2").arg(grupos[g]->titulo, Texto_Valor(v, c))}, anteriores};
        }
        FilaExportada fila;
        for (int i = 0; i < indices.size(); ++i) {
            const Campo *c = ds->Campos()[indices[i]];
            const QVariant v = ds->Valor_Fila(f, indices[i]);
            fila.valores << v;
            fila.textos << Texto_Valor(v, c);
        }
        filas << fila;
    }
    return filas;
}

namespace {

QString Citar_Texto(const QString &t)
{
    // Wraps text in quotes and doubles inner quotes: He said "hi" becomes "He said ""hi""".
    return QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QByteArray Texto(const QStringList &titulos, const QList<FilaExportada> &filas)
{
    QStringList lineas;
    const auto linea = [](const QStringList &valores) {
        QStringList citados;
        for (const QString &v : valores)
            citados << Citar_Texto(v);
        return citados.join(QLatin1Char(';'));
    };
    lineas << linea(titulos);
    for (const FilaExportada &f : filas)
        lineas << linea(f.textos);
    // Lines end in CRLF, including the last one, and the text is encoded as UTF-8. Heading rows
    // become one-field lines.
    return (lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray Html(const QStringList &titulos, const QList<FilaExportada> &filas)
{
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n<table border=\"1\">\n<tr>");
    for (const QString &t : titulos)
        h += QStringLiteral("<th>%1</th>").arg(t.toHtmlEscaped());
    h += QStringLiteral("</tr>\n");
    for (const FilaExportada &f : filas) {
        if (f.grupo) {
            // A heading row spans every column, in bold.
            h += QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>\n").arg(titulos.size()).arg(f.textos.value(0).toHtmlEscaped());
            continue;
        }
        h += QStringLiteral("<tr>");
        for (const QString &t : f.textos)
            h += QStringLiteral("<td>%1</td>").arg(t.toHtmlEscaped());
        h += QStringLiteral("</tr>\n");
    }
    return (h + QStringLiteral("</table>\n</body></html>\n")).toUtf8();
}

QByteArray Xml(const QStringList &titulos, const QList<FilaExportada> &filas)
{
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Rows"));
    for (const FilaExportada &f : filas) {
        if (f.grupo) {
            // Headings are written as flat Group elements between the rows, not as parents of
            // them.
            x.writeTextElement(QStringLiteral("Group"), f.textos.value(0));
            continue;
        }
        x.writeStartElement(QStringLiteral("Row"));
        for (int i = 0; i < f.textos.size(); ++i) {
            x.writeStartElement(QStringLiteral("Field"));
            // A field past the last title gets an empty name.
            x.writeAttribute(QStringLiteral("name"), titulos.value(i));
            x.writeCharacters(f.textos[i]);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return bytes;
}

TLibroCalculo Libro(const QStringList &titulos, const QList<FilaExportada> &filas)
{
    TLibroCalculo libro;
    for (int c = 0; c < titulos.size(); ++c)
        libro.Establecer_Valor(0, 0, c, TValorCelda::Texto(titulos[c]));
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < filas[f].textos.size(); ++c) {
            // Titles fill row 0 and data starts at row 1. Heading rows hold a group path in
            // valores, so they are forced to text. Only Int, LongLong and Double values become
            // numbers, and everything else is written as its text.
            const QVariant v = filas[f].grupo ? QVariant() : filas[f].valores.value(c);
            const bool numero = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                                || v.typeId() == QMetaType::Double;
            libro.Establecer_Valor(0, f + 1, c, numero ? TValorCelda::Numero(v.toDouble())
                                                       : TValorCelda::Texto(filas[f].textos[c]));
        }
    return libro;
}

} // namespace

QString ExportarVista::Filtro(Formato formato)
{
    switch (formato) {
    case Formato::Texto: return QStringLiteral("Text files (*.txt)");
    case Formato::Html: return QStringLiteral("Html files (*.htm *.html)");
    case Formato::Xml: return QStringLiteral("XML files (*.xml)");
    case Formato::Excel: return QStringLiteral("Excel files (*.xls)");
    }
    return {};
}

QString ExportarVista::Extension(Formato formato)
{
    switch (formato) {
    case Formato::Texto: return QStringLiteral("txt");
    case Formato::Html: return QStringLiteral("html");
    case Formato::Xml: return QStringLiteral("xml");
    case Formato::Excel: return QStringLiteral("xls");
    }
    return {};
}

bool ExportarVista::Exportar(const tInfocxGrid &info, Formato formato, const QString &ruta, QString &error)
{
    // A view without a dataset fails before anything is read.
    if (!info.Dataset_Vista()) {
        error = QStringLiteral("The table has no data");
        return false;
    }
    QStringList titulos;
    QList<FilaExportada> filas;
    try {
        QList<const TColumnaVista *> columnas;
        filas = Leer_Filas(info, &columnas);
        for (const TColumnaVista *c : columnas)
            titulos << c->titulo;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    if (formato == Formato::Excel)
        return TEscritorXls::Escribir_Fichero(Libro(titulos, filas), ruta, error);
    const QByteArray bytes = formato == Formato::Texto ? Texto(titulos, filas)
                             : formato == Formato::Html ? Html(titulos, filas)
                                                        : Xml(titulos, filas);
    QSaveFile f(ruta);
    // A failed open, a short write or a failed commit all report QSaveFile's error string.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}

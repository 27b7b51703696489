/*
 * Exports a report built from pages of positioned elements. Lineas groups each page's text and
 * picture elements by their line number into lines ordered top to bottom, with cells ordered left
 * to right. Texto_Informe, Csv_Informe and Html_Informe each walk those lines and choose per line
 * by its band and by the kind of its first cell. Exportar_Informe picks one of the three by format
 * and writes the result through QSaveFile.
 */
#include "formats/report/ExportarInforme.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>
#include <map>

namespace {

// Fixed width of one plain-text column, so a cell 20 mm wide takes 10 characters.
constexpr double kMmPorCaracter = 2.0;

// The elements of one export line, left to right.
struct TLinea {
    TBandaInforme Banda;
    QList<const TElementoInforme *> Celdas;
};

// The lines of a page from top to bottom; a picture is a line of its own.
QList<TLinea> Lineas(const TPaginaInforme &pagina)
{
    // Rulers and rectangles never reach an export; the map keys the lines by line number, so equal
    // tops keep that order after the stable sort below.
    std::map<int, QList<const TElementoInforme *>> filas;
    for (const TElementoInforme &e : pagina.Elementos) {
        if (e.Tipo == TTipoElemento::Texto || e.Tipo == TTipoElemento::Imagen)
            filas[e.Fila].append(&e);
    }
    QList<TLinea> lineas;
    for (auto &[fila, celdas] : filas) {
        std::stable_sort(celdas.begin(), celdas.end(),
                         [](const auto *a, const auto *b) { return a->Marco.left() < b->Marco.left(); });
        // The line takes the band of its leftmost cell.
        lineas.append({celdas.first()->Banda, celdas});
    }
    // Lines are ordered by the top of their leftmost cell only.
    std::stable_sort(lineas.begin(), lineas.end(), [](const TLinea &a, const TLinea &b) {
        return a.Celdas.first()->Marco.top() < b.Celdas.first()->Marco.top();
    });
    return lineas;
}

bool Es_Tabla(TBandaInforme banda)
{
    return banda == TBandaInforme::CabeceraColumnas || banda == TBandaInforme::Detalle
        || banda == TBandaInforme::Resumen;
}

QString Linea_Texto(const TLinea &linea, double izquierda)
{
    QString texto;
    for (const TElementoInforme *e : linea.Celdas) {
        if (e->Tipo != TTipoElemento::Texto || e->Texto.isEmpty())
            continue;
        // Columns count from the page's left margin. A cell from 30 to 50 mm with a 10 mm margin
        // spans columns 10 to 20; right-aligned "abc" starts at column 17, centred at 13.
        const int desde = qRound((e->Marco.left() - izquierda) / kMmPorCaracter);
        const int hasta = qRound((e->Marco.right() - izquierda) / kMmPorCaracter);
        const int sitio = hasta - desde;
        int columna = desde;
        if (e->Alineacion & Qt::AlignRight)
            columna = hasta - int(e->Texto.size());
        else if (e->Alineacion & Qt::AlignHCenter)
            columna = desde + (sitio - int(e->Texto.size())) / 2;
        // Each cell after the first begins at least one space past the text so far, so overlapping
        // cells push later ones right instead of overwriting them; this also keeps the padding
        // count below non-negative.
        const int minimo = texto.isEmpty() ? 0 : int(texto.size()) + 1;
        columna = qMax(columna, minimo);
        texto += QString(columna - texto.size(), QLatin1Char(' '));
        texto += e->Texto;
    }
    return texto;
}

QString Campo_Csv(const QString &celda)
{
    static const QString especiales = QStringLiteral(",\"\r\n");
    // Fields are quoted when they hold a comma, quote, CR or LF, or begin or end with a space;
    // inner quotes are doubled, so a"b becomes "a""b".
    const bool comillas = std::any_of(celda.begin(), celda.end(), [](QChar c) { return especiales.contains(c); })
                       || celda.startsWith(QLatin1Char(' ')) || celda.endsWith(QLatin1Char(' '));
    if (!comillas)
        return celda;
    QString doble = celda;
    doble.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doble + QLatin1Char('"');
}

QString Alineacion_Html(int alineacion)
{
    if (alineacion & Qt::AlignRight)
        return QStringLiteral(" style=\"text-align:right\"");
    if (alineacion & Qt::AlignHCenter)
        return QStringLiteral(" style=\"text-align:center\"");
    return QString();
}

QString Imagen_Html(const TElementoInforme &e)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    e.Imagen.save(&buffer, "PNG");
    // The picture is embedded as PNG in base64 and sized in millimetres with one decimal, so the
    // page keeps its printed proportions.
    return QStringLiteral("<p><img src=\"data:image/png;base64,%1\" style=\"width:%2mm;height:%3mm\" alt=\"\"></p>\n")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(e.Marco.width(), 0, 'f', 1)
        .arg(e.Marco.height(), 0, 'f', 1);
}

QString Fila_Html(const TLinea &linea)
{
    const bool cabecera = linea.Banda == TBandaInforme::CabeceraColumnas;
    const QString etiqueta = cabecera ? QStringLiteral("th") : QStringLiteral("td");
    // The column-header band produces th cells; summary rows get the class that the style sheet in
    // Html_Informe draws with a top border and bold text.
    QString html = linea.Banda == TBandaInforme::Resumen ? QStringLiteral("<tr class=\"resumen\">")
                                                         : QStringLiteral("<tr>");
    for (const TElementoInforme *e : linea.Celdas)
        html += QStringLiteral("<%1%2>%3</%1>").arg(etiqueta, Alineacion_Html(e->Alineacion), e->Texto.toHtmlEscaped());
    return html + QStringLiteral("</tr>\n");
}

QString Otra_Linea_Html(const TLinea &linea)
{
    // A line led by a picture yields only that first picture; any other cells on the line are not
    // written.
    if (linea.Celdas.first()->Tipo == TTipoElemento::Imagen)
        return Imagen_Html(*linea.Celdas.first());
    QStringList textos;
    for (const TElementoInforme *e : linea.Celdas)
        textos << e->Texto.toHtmlEscaped();
    switch (linea.Banda) {
    case TBandaInforme::Titulo:
        return QStringLiteral("<h1>%1</h1>\n").arg(textos.join(QLatin1Char(' ')));
    case TBandaInforme::CabeceraPagina:
        return QStringLiteral("<p class=\"cabecera\">%1</p>\n").arg(textos.join(QStringLiteral(" &nbsp; ")));
    case TBandaInforme::PiePagina:
        return QStringLiteral("<p class=\"pie\">%1</p>\n").arg(textos.join(QStringLiteral(" &nbsp; ")));
    default:
        return QStringLiteral("<p>%1</p>\n").arg(textos.join(QLatin1Char(' ')));
    }
}

} // namespace

QString Texto_Informe(const TInforme &informe)
{
    // The page's left margin is column zero for every line.
    const double izquierda = informe.Formato.margins(QPageLayout::Millimeter).left();
    QString texto;
    for (int i = 0; i < informe.Paginas.size(); ++i) {
        // A form feed followed by a newline separates pages.
        if (i > 0)
            texto += QStringLiteral("\f\n");
        for (const TLinea &linea : Lineas(informe.Paginas[i])) {
            // Lines led by a picture are left out of plain text.
            if (linea.Celdas.first()->Tipo == TTipoElemento::Texto)
                texto += Linea_Texto(linea, izquierda) + QLatin1Char('\n');
        }
    }
    return texto;
}

QString Csv_Informe(const TInforme &informe)
{
    QString csv;
    bool cabeceraEscrita = false;
    for (const TPaginaInforme &pagina : informe.Paginas) {
        for (const TLinea &linea : Lineas(pagina)) {
            const bool paginaBanda = linea.Banda == TBandaInforme::CabeceraPagina
                                  || linea.Banda == TBandaInforme::PiePagina;
            const bool cabeceraRepetida = linea.Banda == TBandaInforme::CabeceraColumnas && cabeceraEscrita;
            // Page headers and footers, every column-header line after the first, and lines led by
            // a picture are dropped, so the CSV holds one header row followed by the data and
            // summary rows of every page.
            if (paginaBanda || cabeceraRepetida || linea.Celdas.first()->Tipo != TTipoElemento::Texto)
                continue;
            cabeceraEscrita = cabeceraEscrita || linea.Banda == TBandaInforme::CabeceraColumnas;
            QStringList campos;
            for (const TElementoInforme *e : linea.Celdas)
                campos << Campo_Csv(e->Texto);
            csv += campos.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
    }
    return csv;
}

QString Html_Informe(const TInforme &informe)
{
    const QString titulo = informe.Titulo.toHtmlEscaped();
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>\n.pagina { margin-bottom: 2em; }\n.cabecera, .pie { color: #555; font-size: small; }\n"
                       "table { border-collapse: collapse; }\nth, td { padding: 0 0.5em; }\n"
                       "th { border-bottom: 1px solid black; }\n.resumen td { border-top: 1px solid black; font-weight: bold; }\n"
                       "</style>\n</head>\n<body>\n")
                       .arg(titulo);
    for (const TPaginaInforme &pagina : informe.Paginas) {
        html += QStringLiteral("<div class=\"pagina\">\n");
        bool enTabla = false;
        for (const TLinea &linea : Lineas(pagina)) {
            const bool tabla = Es_Tabla(linea.Banda) && linea.Celdas.first()->Tipo == TTipoElemento::Texto;
            // A table opens when the first table line arrives and closes at the first non-table
            // line, so consecutive header, detail and summary rows share one table.
            if (tabla != enTabla)
                html += tabla ? QStringLiteral("<table>\n") : QStringLiteral("</table>\n");
            enTabla = tabla;
            html += tabla ? Fila_Html(linea) : Otra_Linea_Html(linea);
        }
        if (enTabla)
            html += QStringLiteral("</table>\n");
        html += QStringLiteral("</div>\n");
    }
    return html + QStringLiteral("</body>\n</html>\n");
}

bool Exportar_Informe(const TInforme &informe, TFormatoExportacion formato, const QString &fichero,
                      QString *error)
{
    QString contenido;
    switch (formato) {
    case TFormatoExportacion::Texto:
        contenido = Texto_Informe(informe);
        break;
    case TFormatoExportacion::Csv:
        contenido = Csv_Informe(informe);
        break;
    case TFormatoExportacion::Html:
        contenido = Html_Informe(informe);
        break;
    }
    QSaveFile salida(fichero);
    // QSaveFile only replaces the target on commit, so a failed write leaves any earlier file as
    // it was.
    if (salida.open(QIODevice::WriteOnly) && salida.write(contenido.toUtf8()) >= 0 && salida.commit())
        return true;
    if (error)
        *error = QStringLiteral("The file \"%1\" could not be written: %2").arg(fichero, salida.errorString());
    return false;
}

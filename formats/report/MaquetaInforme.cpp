/*
 * Builds a report like a cursor moving down the page. The constructor takes the printable area in
 * millimetres from the page layout. Each Agregar_* call first asks Asegurar for room; Asegurar
 * opens a page through Nueva_Pagina when the current one is full. The call then appends positioned
 * elements to the last page and moves y_ down and the row counter fila_ forward.
 * cabeceraPendiente_ repeats the column titles at the top of each page. Page headers and footers
 * are added only in Terminar, once the page count for "[Paginas]" is known; their heights are
 * reserved as soon as pages open, so they must be set before any content is added.
 */
#include "formats/report/MaquetaInforme.h"

#include <QTextLayout>

#include <algorithm>

namespace {

// About 0.353 mm per point.
constexpr double kMmPorPunto = 25.4 / 72;
constexpr double kRelleno = 1.0;    // space inside a cell, mm
constexpr double kSeparacion = 2.0; // space below the title and page bands, mm

QFont Fuente_Puntos(double puntos, bool negrita)
{
    QFont fuente;
    fuente.setPointSizeF(puntos);
    fuente.setBold(negrita);
    return fuente;
}

// A 72 dpi device, on which a pixel is a point.
const QPaintDevice *Dispositivo_Puntos()
{
    // Built once, on first use; 72 dots per inch is 72/0.0254 ≈ 2834.6 dots per metre, which
    // rounds to 2835.
    static const QImage imagen = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    return &imagen;
}

bool Con_Titulos(const QList<TColumnaInforme> &columnas)
{
    // True when at least one column has a title; columns with no titles never produce a header
    // row.
    return std::any_of(columnas.begin(), columnas.end(), [](const TColumnaInforme &c) { return !c.Titulo.isEmpty(); });
}

} // namespace

TMaquetaInforme::TMaquetaInforme(const QString &titulo, const QPageLayout &formato)
    : fuente_(Fuente_Puntos(10, false))
    , fuenteTitulo_(Fuente_Puntos(16, true))
    , fuenteBandas_(Fuente_Puntos(8, false))
{
    informe_.Titulo = titulo;
    informe_.Formato = formato;
    // The layout is kept in millimetres, and area_ is the sheet less its margins, the space every
    // band is placed in.
    informe_.Formato.setUnits(QPageLayout::Millimeter);
    area_ = informe_.Formato.paintRect(QPageLayout::Millimeter);
}

double TMaquetaInforme::Alto_Linea(const QFont &fuente)
{
    // One and a half times the font size: 10 pt gives 10 × 0.353 × 1.5 ≈ 5.3 mm.
    return fuente.pointSizeF() * kMmPorPunto * 1.5;
}

void TMaquetaInforme::Poner_Fecha(const QDate &fecha, const QString &formato)
{
    fecha_ = fecha;
    formatoFecha_ = formato;
}

void TMaquetaInforme::Poner_Columnas(const QList<TColumnaInforme> &columnas)
{
    columnas_ = columnas;
    cabeceraPendiente_ = Con_Titulos(columnas);
}

double TMaquetaInforme::Alto_Cabecera() const
{
    // An 8 pt band line (about 4.2 mm) plus 2 mm of spacing, or nothing when all three texts are
    // empty.
    return cabecera_.Vacia() ? 0 : Alto_Linea(fuenteBandas_) + kSeparacion;
}

double TMaquetaInforme::Alto_Pie() const
{
    return pie_.Vacia() ? 0 : Alto_Linea(fuenteBandas_) + kSeparacion;
}

QRectF TMaquetaInforme::Area_Cuerpo() const
{
    return area_.adjusted(0, Alto_Cabecera(), 0, -Alto_Pie());
}

QList<double> TMaquetaInforme::Anchos() const
{
    double total = 0;
    for (const TColumnaInforme &c : columnas_)
        total += qMax(0.0, c.Ancho);
    // Columns shrink together but never grow: widths of 100 and 150 mm on a 190 mm area give a
    // factor of 0.76, so 76 and 114 mm. Negative widths count as zero.
    const double factor = total > area_.width() ? area_.width() / total : 1.0;
    QList<double> anchos;
    for (const TColumnaInforme &c : columnas_)
        anchos << qMax(0.0, c.Ancho) * factor;
    return anchos;
}

void TMaquetaInforme::Nueva_Pagina()
{
    informe_.Paginas.append(TPaginaInforme());
    // Each page's content starts below the page header band.
    y_ = area_.top() + Alto_Cabecera();
    fila_ = 0;
    // The title goes on the first page only, and it uses row 0, so the rows after it on that page
    // count from 1.
    if (informe_.Paginas.size() == 1 && !informe_.Titulo.isEmpty()) {
        const double alto = Alto_Linea(fuenteTitulo_);
        Poner_Texto(TBandaInforme::Titulo, QRectF(area_.left(), y_, area_.width(), alto), informe_.Titulo,
                    fuenteTitulo_, Qt::AlignHCenter | Qt::AlignVCenter);
        y_ += alto + kSeparacion;
        ++fila_;
    }
    // Every new page shows the column titles again before its first row.
    cabeceraPendiente_ = Con_Titulos(columnas_);
}

// Starts a new page when `alto` does not fit below the current position; a
// band taller than a whole page is placed at the top of one and clipped.
void TMaquetaInforme::Asegurar(double alto)
{
    const double fondo = area_.bottom() - Alto_Pie();
    // A report with no pages always opens one here; this is what makes Paginas.last() in the
    // Poner_* methods valid.
    if (informe_.Paginas.isEmpty() || (y_ + alto > fondo && y_ > area_.top() + Alto_Cabecera()))
        Nueva_Pagina();
}

void TMaquetaInforme::Poner_Texto(TBandaInforme banda, const QRectF &marco, const QString &texto,
                                  const QFont &fuente, int alineacion)
{
    TElementoInforme e;
    e.Banda = banda;
    e.Fila = fila_;
    e.Marco = marco;
    e.Texto = texto;
    e.Fuente = fuente;
    e.Alineacion = alineacion;
    // Appends to the last page; callers must have gone through Asegurar or Nueva_Pagina.
    informe_.Paginas.last().Elementos.append(e);
}

void TMaquetaInforme::Poner_Linea(TBandaInforme banda, double y)
{
    TElementoInforme e;
    e.Tipo = TTipoElemento::Linea;
    e.Banda = banda;
    e.Fila = fila_;
    // A rectangle of zero height: Dibujar_Pagina draws from its top-left to its bottom-right
    // corner, a horizontal rule across the whole area.
    e.Marco = QRectF(area_.left(), y, area_.width(), 0);
    informe_.Paginas.last().Elementos.append(e);
}

void TMaquetaInforme::Poner_Celdas(TBandaInforme banda, const QStringList &celdas, const QFont &fuente)
{
    const double alto = Alto_Linea(fuente);
    const QList<double> anchos = Anchos();
    double x = area_.left();
    for (int i = 0; i < celdas.size(); ++i) {
        const bool conColumna = i < columnas_.size();
        // A cell with no column definition takes the rest of the width: after columns ending at x
        // = 150 on an area ending at 200, it gets 50 mm. A further extra cell then gets 0 mm and
        // ends the row.
        const double ancho = conColumna ? anchos[i] : area_.right() - x;
        // A column no wider than its padding on both sides (2 mm) ends the row, and the cells
        // after it are dropped.
        if (ancho <= 2 * kRelleno)
            break;
        const int alineacion = (conColumna ? int(columnas_[i].Alineacion) : int(Qt::AlignLeft)) | Qt::AlignVCenter;
        Poner_Texto(banda, QRectF(x + kRelleno, y_, ancho - 2 * kRelleno, alto), celdas[i], fuente, alineacion);
        x += ancho;
    }
    // The row takes one line height even when no cell could be placed.
    y_ += alto;
    ++fila_;
}

void TMaquetaInforme::Agregar_Fila(const QStringList &celdas)
{
    const double alto = Alto_Linea(fuente_);
    // The bold font is derived again on each call, so a Poner_Fuente made between rows is
    // followed.
    fuenteNegrita_ = fuente_;
    fuenteNegrita_.setBold(true);
    // Room is asked for the title row and the first row together, so the titles never end a page
    // alone.
    Asegurar(cabeceraPendiente_ ? alto + Alto_Linea(fuenteNegrita_) : alto);
    if (cabeceraPendiente_) {
        QStringList titulos;
        for (const TColumnaInforme &c : columnas_)
            titulos << c.Titulo;
        Poner_Celdas(TBandaInforme::CabeceraColumnas, titulos, fuenteNegrita_);
        // The rule goes at the y_ that Poner_Celdas has just moved below the titles.
        Poner_Linea(TBandaInforme::CabeceraColumnas, y_);
        cabeceraPendiente_ = false;
    }
    Poner_Celdas(TBandaInforme::Detalle, celdas, fuente_);
}

void TMaquetaInforme::Agregar_Resumen(const QStringList &celdas)
{
    fuenteNegrita_ = fuente_;
    fuenteNegrita_.setBold(true);
    // Room is asked for the summary row; its rule is drawn at the row's top edge.
    Asegurar(Alto_Linea(fuenteNegrita_));
    Poner_Linea(TBandaInforme::Resumen, y_);
    Poner_Celdas(TBandaInforme::Resumen, celdas, fuenteNegrita_);
}

void TMaquetaInforme::Agregar_Parrafo(const QString &texto)
{
    const double alto = Alto_Linea(fuente_);
    // Each line feed starts a paragraph; carriage returns are removed so CRLF text gives the same
    // result.
    for (const QString &parrafo : texto.split(QLatin1Char('\n'))) {
        QString limpio = parrafo;
        limpio.remove(QLatin1Char('\r'));
        // The text is laid out on the 72 dpi device, so its widths are in points; the page width
        // is turned into points to match: 190 mm is about 538.6 pt.
        QTextLayout maqueta(limpio, fuente_, const_cast<QPaintDevice *>(Dispositivo_Puntos()));
        maqueta.beginLayout();
        QStringList lineas;
        for (QTextLine linea = maqueta.createLine(); linea.isValid(); linea = maqueta.createLine()) {
            linea.setLineWidth(area_.width() / kMmPorPunto);
            // Spaces left at each wrap point are trimmed.
            lineas << limpio.mid(linea.textStart(), linea.textLength()).trimmed();
        }
        maqueta.endLayout();
        // An empty paragraph still takes one blank line.
        if (lineas.isEmpty())
            lineas << QString();
        for (const QString &linea : lineas) {
            Asegurar(alto);
            // Blank lines move the cursor but add no element.
            if (!linea.isEmpty())
                Poner_Texto(TBandaInforme::Parrafo, QRectF(area_.left(), y_, area_.width(), alto), linea, fuente_,
                            Qt::AlignLeft | Qt::AlignVCenter);
            y_ += alto;
            ++fila_;
        }
    }
}

void TMaquetaInforme::Agregar_Imagen(const QImage &imagen, QSizeF tamano, Qt::Alignment alineacion)
{
    if (imagen.isNull())
        return;
    const double fondo = area_.bottom() - Alto_Pie();
    // The height that must fit on the current page: the requested height, capped at a full body
    // height so it can always fit somewhere, or 20 mm when no size is given.
    const double minimo = tamano.isValid() ? qMin(tamano.height(), fondo - area_.top() - Alto_Cabecera()) : 20.0;
    Asegurar(minimo);
    QSizeF libre(area_.width(), fondo - y_);
    // The requested size bounded by the free space (or the free space itself), then the image
    // fitted inside with its pixel proportions. A 400×300 px image in 190×100 mm becomes about
    // 133×100 mm.
    QSizeF destino = tamano.isValid() ? tamano.boundedTo(libre) : libre;
    destino = QSizeF(imagen.size()).scaled(destino, Qt::KeepAspectRatio);
    double x = area_.left();
    // Centred pictures get half of the spare width on the left; right-aligned ones get all of it.
    if (alineacion & Qt::AlignHCenter)
        x += (area_.width() - destino.width()) / 2;
    else if (alineacion & Qt::AlignRight)
        x += area_.width() - destino.width();
    TElementoInforme e;
    e.Tipo = TTipoElemento::Imagen;
    e.Banda = TBandaInforme::Detalle;
    // The picture takes the current row number, and the counter moves past it.
    e.Fila = fila_++;
    e.Marco = QRectF(QPointF(x, y_), destino);
    e.Imagen = imagen;
    informe_.Paginas.last().Elementos.append(e);
    y_ += destino.height();
}

void TMaquetaInforme::Saltar_Pagina()
{
    Nueva_Pagina();
}

QString TMaquetaInforme::Campos(const QString &texto, int pagina) const
{
    QString resultado = texto;
    resultado.replace(QStringLiteral("[Paginas]"), QString::number(informe_.Paginas.size()));
    // Page numbers shown start at 1.
    resultado.replace(QStringLiteral("[Pagina]"), QString::number(pagina + 1));
    resultado.replace(QStringLiteral("[Fecha]"), fecha_.toString(formatoFecha_));
    return resultado;
}

void TMaquetaInforme::Poner_Banda_Pagina(int pagina, const TTextosBanda &textos, TBandaInforme banda, double y)
{
    if (textos.Vacia())
        return;
    const QRectF marco(area_.left(), y, area_.width(), Alto_Linea(fuenteBandas_));
    const std::pair<QString, int> partes[] = {{textos.Izquierda, Qt::AlignLeft},
                                              {textos.Centro, Qt::AlignHCenter},
                                              {textos.Derecha, Qt::AlignRight}};
    TPaginaInforme &destino = informe_.Paginas[pagina];
    for (const auto &[texto, alineacion] : partes) {
        if (texto.isEmpty())
            continue;
        TElementoInforme e;
        e.Banda = banda;
        // Page header elements use row -1 and footers row -2, apart from body rows, which count
        // from 0.
        e.Fila = banda == TBandaInforme::CabeceraPagina ? -1 : -2;
        e.Marco = marco;
        e.Texto = Campos(texto, pagina);
        e.Fuente = fuenteBandas_;
        e.Alineacion = alineacion | Qt::AlignVCenter;
        destino.Elementos.append(e);
    }
}

TInforme TMaquetaInforme::Terminar()
{
    // An empty report still has one page, which carries the title when there is one.
    if (informe_.Paginas.isEmpty())
        Nueva_Pagina();
    // The footer fills the last band line of the area; its 2 mm spacing is the space Alto_Pie
    // reserves above it.
    const double yPie = area_.bottom() - Alto_Linea(fuenteBandas_);
    for (int i = 0; i < informe_.Paginas.size(); ++i) {
        Poner_Banda_Pagina(i, cabecera_, TBandaInforme::CabeceraPagina, area_.top());
        Poner_Banda_Pagina(i, pie_, TBandaInforme::PiePagina, yPie);
    }
    return informe_;
}

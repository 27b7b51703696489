/*
 * Builds the one-page report that prints a single picture. Informe lays out optional header and
 * footer bands through TMaquetaInforme, shortens the body to leave a gap above the footer, adds a
 * ruler under the header and above the footer, then places the picture with Marco_Imagen in one of
 * three modes. Papeles and Papel share the index order of one paper table, so a list position
 * chosen from the names maps to its page size.
 */
#include "formats/report/FormVerImagenesQRep.h"

#include "formats/report/MaquetaInforme.h"

#include <cmath>

namespace {

// One pixel at 96 dots per inch, in millimetres.
constexpr double kMmPorPixel = 25.4 / 96;
// Small gaps of the band layout: above the picture, and between the bands
// and the picture when they are printed.
constexpr double kHuecoSuperior = 3 * kMmPorPixel;
constexpr double kHuecoBandas = 5 * kMmPorPixel;

struct TPapel {
    const char *Nombre;
    QPageSize::PageSizeId Id;
};

// "Default" is the usual paper of the report, A4.
constexpr TPapel kPapeles[] = {
    {"Default", QPageSize::A4},         {"Letter", QPageSize::Letter},
    {"LetterSmall", QPageSize::LetterSmall}, {"Tabloid", QPageSize::Tabloid},
    {"Ledger", QPageSize::Ledger},      {"Legal", QPageSize::Legal},
    {"Statement", QPageSize::Statement}, {"Executive", QPageSize::Executive},
    {"A3", QPageSize::A3},              {"A4", QPageSize::A4},
    {"A4Small", QPageSize::A4Small},    {"A5", QPageSize::A5},
    {"B4", QPageSize::B4},              {"B5", QPageSize::B5},
    {"Folio", QPageSize::Folio},        {"Quarto", QPageSize::Quarto},
    {"qr10X14", QPageSize::Imperial10x14}, {"qr11X17", QPageSize::Tabloid},
    {"Note", QPageSize::Note},          {"Env9", QPageSize::Envelope9},
    {"Env10", QPageSize::Envelope10},   {"Env11", QPageSize::Envelope11},
    {"Env12", QPageSize::Envelope12},   {"Env14", QPageSize::Envelope14},
    {"CSheet", QPageSize::AnsiC},       {"DSheet", QPageSize::AnsiD},
    {"ESheet", QPageSize::AnsiE},
};

QSizeF Tamano_Mm(const QImage &imagen)
{
    // The picture's own resolution gives millimetres per pixel; without one, 96 dpi is assumed, so
    // 960 pixels become 254 mm.
    const double mmX = imagen.dotsPerMeterX() > 0 ? 1000.0 / imagen.dotsPerMeterX() : kMmPorPixel;
    const double mmY = imagen.dotsPerMeterY() > 0 ? 1000.0 / imagen.dotsPerMeterY() : kMmPorPixel;
    return {imagen.width() * mmX, imagen.height() * mmY};
}

void Agregar_Linea(TPaginaInforme &pagina, TBandaInforme banda, const QRectF &area, double y)
{
    TElementoInforme linea;
    linea.Tipo = TTipoElemento::Linea;
    linea.Banda = banda;
    // A zero-height ruler across the whole printable width, with its own line number apart from
    // the band's text.
    linea.Fila = banda == TBandaInforme::CabeceraPagina ? -1 : -2;
    linea.Marco = QRectF(area.left(), y, area.width(), 0);
    pagina.Elementos.append(linea);
}

} // namespace

QStringList TFormVerImagenesQRep::Papeles()
{
    QStringList nombres;
    for (const TPapel &p : kPapeles)
        nombres << QLatin1String(p.Nombre);
    return nombres;
}

QPageSize TFormVerImagenesQRep::Papel(int posicion)
{
    // Any position outside the table falls back to A4.
    const bool valida = posicion >= 0 && posicion < int(std::size(kPapeles));
    return QPageSize(valida ? kPapeles[posicion].Id : QPageSize::A4);
}

QRectF TFormVerImagenesQRep::Marco_Imagen(QSizeF imagen, QSizeF banda, TOpcionesImagenQRep::TModo modo)
{
    QRectF marco;
    switch (modo) {
    case TOpcionesImagenQRep::TamanoReal:
        // Natural size, centred; it may start at a negative offset when larger than the band and
        // is clamped below.
        marco = QRectF(QPointF((banda.width() - imagen.width()) / 2, (banda.height() - imagen.height()) / 2), imagen);
        break;
    case TOpcionesImagenQRep::AjustarMaximo:
        marco = QRectF(0, kHuecoSuperior, banda.width(), banda.height());
        break;
    case TOpcionesImagenQRep::AjustarProporcional: {
        // Proportional fit: a 200 x 100 mm picture in a 180 x 250 band gives height min(250, 90) =
        // 90 and width 180, placed 80 mm plus the top gap down.
        const double razon = imagen.height() > 0 ? imagen.width() / imagen.height() : 1.0;
        const double alto = std::min(banda.height(), banda.width() / razon);
        const double ancho = alto < banda.height() ? banda.width() : razon * banda.height();
        marco = QRectF((banda.width() - ancho) / 2, (banda.height() - alto) / 2 + kHuecoSuperior, ancho, alto);
        break;
    }
    }
    // A picture larger than the band is cut at the band's edges; the small gap
    // above a fitted picture may reach into the space below the band.
    marco.setLeft(std::max(0.0, marco.left()));
    marco.setTop(std::max(0.0, marco.top()));
    marco.setWidth(std::min(marco.width(), banda.width()));
    marco.setHeight(std::min(marco.height(), banda.height()));
    return marco;
}

TInforme TFormVerImagenesQRep::Informe(const QImage &imagen, const TOpcionesImagenQRep &opciones)
{
    const QPageLayout formato(opciones.Papel, opciones.Orientacion, QMarginsF(kMargen, kMargen, kMargen, kMargen),
                              QPageLayout::Millimeter);
    TMaquetaInforme maqueta(QString(), formato);
    const QString titulo = QStringLiteral("Image: %1").arg(opciones.Titulo);
    if (!opciones.SoloImagen) {
        maqueta.Poner_Cabecera_Pagina({titulo, QString(), opciones.Cabecera});
        maqueta.Poner_Pie_Pagina({opciones.Pie, QString(),
                                  QLocale().toString(opciones.Fecha, QLocale::ShortFormat)});
    }
    QRectF banda = maqueta.Area_Cuerpo();
    if (!opciones.SoloImagen)
        banda.setBottom(banda.bottom() - kHuecoBandas);
    TInforme informe = maqueta.Terminar();
    informe.Titulo = titulo;
    TPaginaInforme &pagina = informe.Paginas.first();
    if (!opciones.SoloImagen) {
        const QRectF area = formato.paintRect(QPageLayout::Millimeter);
        // Rulers sit 1 mm above the body and 1 mm below the gap under it.
        Agregar_Linea(pagina, TBandaInforme::CabeceraPagina, area, banda.top() - 1);
        Agregar_Linea(pagina, TBandaInforme::PiePagina, area, banda.bottom() + kHuecoBandas + 1);
    }
    // Without a picture the report still has its page, bands and rulers.
    if (imagen.isNull())
        return informe;

    const QSizeF natural = Tamano_Mm(imagen);
    const QRectF marco = Marco_Imagen(natural, banda.size(), opciones.Modo);
    TElementoInforme e;
    e.Tipo = TTipoElemento::Imagen;
    e.Marco = marco.translated(banda.topLeft());
    e.Imagen = imagen;
    // When cut in real-size mode, the element holds the top-left part of the picture, as many
    // pixels as the frame's millimetres convert to at the picture's own resolution.
    if (opciones.Modo == TOpcionesImagenQRep::TamanoReal && marco.size() != natural) {
        // Not stretched: only the part that fits is printed.
        const double px = imagen.width() / natural.width();
        const double py = imagen.height() / natural.height();
        e.Imagen = imagen.copy(0, 0, qRound(marco.width() * px), qRound(marco.height() * py));
    }
    pagina.Elementos.append(e);
    return informe;
}

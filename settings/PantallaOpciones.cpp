/*
 * Converts between the settings record's font descriptions and QFont, and copies the display
 * settings of the program's record into the global form variables. Copiar_Opciones_Pantalla reads
 * the record and derives settings that depend on the width of the primary screen. It then converts
 * the fonts and colours for the windows, copies the bar and window flags straight from the record,
 * and hands the derived settings on.
 */
#include "settings/PantallaOpciones.h"

#include "core/FicheroOpciones.h"
#include "core/OpcionesPantalla.h"
#include "widgets/OpcionesVisuales.h"
#include "widgets/VariablesForma.h"

#include <QGuiApplication>
#include <QScreen>

QFont Fuente_Qt(const TFuenteOpc &f)
{
    // Sizes under 5 points are raised to 5, so a stored size of 0 still gives a usable font.
    QFont fuente(f.Nombre.Texto(), qMax(5, int(f.Tamano)));
    // Each style bit maps to one QFont attribute; bits are tested independently, so any
    // combination survives.
    const quint8 estilo = f.Estilo;
    fuente.setBold(estilo & TFuenteOpc::Negrita);
    fuente.setItalic(estilo & TFuenteOpc::Cursiva);
    fuente.setUnderline(estilo & TFuenteOpc::Subrayado);
    fuente.setStrikeOut(estilo & TFuenteOpc::Tachado);
    return fuente;
}

void Asignar_Fuente_Qt(TFuenteOpc &destino, const QFont &fuente)
{
    quint8 estilo = 0;
    if (fuente.bold())
        estilo |= TFuenteOpc::Negrita;
    if (fuente.italic())
        estilo |= TFuenteOpc::Cursiva;
    if (fuente.underline())
        estilo |= TFuenteOpc::Subrayado;
    if (fuente.strikeOut())
        estilo |= TFuenteOpc::Tachado;
    // QFont reports -1 points for a font sized in pixels; in that case the record keeps its own
    // stored size.
    const int puntos = fuente.pointSize() > 0 ? fuente.pointSize() : int(destino.Tamano);
    // The destination's colour and character set are passed back unchanged, so only face, size and
    // style change.
    destino.Asignar(fuente.family(), puntos, estilo, destino.Color, destino.Charset);
}

void Copiar_Opciones_Pantalla()
{
    const TOpciones &o = Opciones_Programa().Registro();
    // When there is no primary screen, a width of 1024 is assumed for deriving the settings.
    const int ancho = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().width() : 1024;
    const TOpcionesPantalla p = Aplicar_Opciones_Pantalla(o, ancho);
    TVariablesForma &v = TVariablesForma::Global();
    v.FontForms = Fuente_Qt(p.FontForms);
    v.FontCabeceraGrids = Fuente_Qt(p.FontCabeceraGrids);
    v.FontGrids = Fuente_Qt(p.FontGrids);
    v.FontEdicion = Fuente_Qt(p.FontEdicion);
    v.FontImp = Fuente_Qt(p.FontImp);
    v.FontMemoImp = Fuente_Qt(p.FontMemoImp);
    v.ColorGrids = Color_Qt(p.ColorGrids);
    v.ColorResalte = Color_Qt(p.ColorTextoResaltado);
    v.GridsBold = p.GridsBold;
    v.WrapToolBars = p.WrapToolBars;
    // Window position, hidden bars and skin come straight from the record, not from the derived
    // settings.
    v.PosicionVentanas = o.PosicionVentanas;
    v.OcultarBarraTitulo = o.OcultarBarraTitulo;
    v.OcultarBarraEdicion = o.OcultarBarraEdicion;
    v.OcultarBarraGrupos = o.OcultarBarraGrupos;
    v.OcultarBarraFiltros = o.OcultarBarraFiltros;
    v.Skin = o.Skin;
    Tomar_Opciones_Pantalla(p);
}

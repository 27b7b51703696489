/*
 * Copies the display settings out of the settings record, deriving the delete confirmation and the
 * drop-down row count.
 */
#include "core/OpcionesPantalla.h"

TOpcionesPantalla Aplicar_Opciones_Pantalla(const TOpciones &o, int anchoMonitor)
{
    TOpcionesPantalla p;
    p.FontForms = o.FontForms;
    p.FontCabeceraGrids = o.FontCabeceraGrids;
    p.FontGrids = o.FontGrids;
    p.FontEdicion = o.FontEdicion;
    p.FontImp = o.FontImp;
    p.FontMemoImp = o.FontMemoImp;
    p.ColorGrids = o.ColorGrids;
    p.ColorCamposConFoco = o.ColorCamposConFoco;
    p.ColorTextoResaltado = o.ColorTextoResaltado;
    p.GridsBold = o.GridsBold;
    p.WrapToolBars = o.WrapToolBars;
    // Either option turns on the confirmation.
    p.ConfirmarBorrado = o.ConfirmarBorrar || o.VerRegBorrar;
    p.BarrasDegradadas = o.BarrasDegradadas;
    // Widths of 640, 1024 and 1280 give 15, 20 and 25 rows.
    p.FilasDesplegables = anchoMonitor < 800 ? 15 : anchoMonitor <= 1024 ? 20 : 25;
    return p;
}

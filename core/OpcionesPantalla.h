#pragma once

#include "core/Opciones.h"

// The display settings that every window applies, taken from the settings
// record once at start-up and again after the options change.
struct TOpcionesPantalla {
    TFuenteOpc FontForms;
    TFuenteOpc FontCabeceraGrids;
    TFuenteOpc FontGrids;
    TFuenteOpc FontEdicion;
    TFuenteOpc FontImp;
    TFuenteOpc FontMemoImp;
    TColor ColorGrids = 0;
    TColor ColorCamposConFoco = 0;
    TColor ColorTextoResaltado = 0;
    bool GridsBold = false;
    bool WrapToolBars = false;
    bool ConfirmarBorrado = false;  // ask before deleting, or show the record first
    bool BarrasDegradadas = false;
    int FilasDesplegables = 15;     // rows shown by drop-down lists
};

TOpcionesPantalla Aplicar_Opciones_Pantalla(const TOpciones &opciones, int anchoMonitor);

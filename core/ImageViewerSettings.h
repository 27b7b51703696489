#pragma once

#include "core/CamposLe.h"

#include <cmath>
#include <cstddef>

// The image viewer's remembered window and view mode inside the settings record.
struct TImageViewerSettings {
    enum : quint8 { TamanoReal = 0, AjustarVentana = 1, AjustarProporcional = 2 };

    TBoolLe Written;
    TByteLe State;  // 0 normal, 2 maximised
    TEnteroLe Left;
    TEnteroLe Top;
    TEnteroLe Width;
    TEnteroLe Height;
    TBytes<50> Reservado18;
    TByteLe ViewMode;
    TBoolLe FullScreen;
    TBytes<2> Reservado70;

    // Never written; the window centred at 90 % of the screen.
    void Asignar_Defecto(int anchoPantalla, int altoPantalla)
    {
        *this = TImageViewerSettings{};
        const int ancho = int(std::lround(anchoPantalla * 0.9));
        const int alto = int(std::lround(altoPantalla * 0.9));
        Width = ancho;
        Height = alto;
        Left = (anchoPantalla - ancho) / 2;
        Top = (altoPantalla - alto) / 2;
    }
};

static_assert(sizeof(TImageViewerSettings) == 72 && alignof(TImageViewerSettings) == 1);
static_assert(offsetof(TImageViewerSettings, Height) == 14);
static_assert(offsetof(TImageViewerSettings, ViewMode) == 68);

#pragma once

#include "core/CamposLe.h"

#include <cstddef>

// The image print dialog's remembered choices inside the settings record.
struct TImagePrintSettings {
    enum : quint8 { TamanoReal = 0, AjustarMaximo = 1, AjustarProporcional = 2 };

    TBoolLe Written;
    TEnteroLe Printer;
    TByteLe Orientation;  // 0 portrait, 1 landscape
    TEnteroLe PaperSize;  // position in the print dialog's paper list
    TByteLe SizeMode;
    TBoolLe OnlyImage;
};

static_assert(sizeof(TImagePrintSettings) == 12 && alignof(TImagePrintSettings) == 1);
static_assert(offsetof(TImagePrintSettings, PaperSize) == 6);
static_assert(offsetof(TImagePrintSettings, OnlyImage) == 11);

#pragma once

#include "core/CamposLe.h"

#include <cstddef>

// The spreadsheet editor's remembered view switches inside the settings record.
struct TSpreadsheetEditorSettings {
    static constexpr quint8 Escrito = 255;

    TByteLe Written;  // Escrito once written, 0 before
    TBoolLe BufferedPaint;
    TBoolLe Bevelled;
    TBoolLe ShowCaptionBar;
    TBoolLe ShowGrid;
    TBoolLe ShowHeaders;
    TBoolLe ShowFormulas;
    TBoolLe AutoCalc;
};

static_assert(sizeof(TSpreadsheetEditorSettings) == 8 && alignof(TSpreadsheetEditorSettings) == 1);

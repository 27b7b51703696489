#pragma once

#include "core/CamposLe.h"

#include <cstddef>

// The rich-text editor's remembered settings inside the settings record:
// its tool bars, view switches, layout and zoom, auto-save interval and the
// print preview's placement.
struct TBarraDocRtf {
    TBoolLe Visible;
    TEnteroLe Fila;
    TEnteroLe Posicion;
};
static_assert(sizeof(TBarraDocRtf) == 9);

struct TDocRtfEditorSettings {
    // File, Edit, View, Links, Tables, Style, Font, Font style, Paragraph, Bookmark.
    static constexpr int NumBarras = 10;
    enum : quint8 { UnidadPulgadas = 0, UnidadCentimetros = 1 };

    TBarraDocRtf Barras[NumBarras];
    TBytes<21 * sizeof(TBarraDocRtf)> BarrasReservadas;
    TBoolLe ShowBookmarks;
    TBoolLe ShowGridlines;
    TBoolLe ShowSpecialChars;
    TBoolLe ShowAnchors;
    TBoolLe WordWrap;
    TBoolLe ShowWatermark;
    TBoolLe ShowBackground;
    TBoolLe ShowRulers;
    TBoolLe ShowPages;
    TBoolLe ShowGutter;
    TBoolLe ShowTabs;
    TBoolLe ShowTags;
    TBoolLe ShowHiddenText;
    TEnteroLe Layout;       // 0 normal, 1 with page breaks, 2 page layout, 3 full page layout
    TEnteroLe Zoom;         // 0 100 %, 1 page width, 2 full page
    TByteLe Units;          // UnidadCentimetros or UnidadPulgadas
    TBoolLe EmbeddedGraphics;
    TEnteroLe AutoSaveInterval;  // milliseconds, 0 = off
    TBoolLe Wysiwyg;
    TByteLe PreviewState;   // 0 normal, 1 minimised, 2 maximised
    TEnteroLe PreviewLeft;
    TEnteroLe PreviewTop;
    TEnteroLe PreviewWidth;
    TEnteroLe PreviewHeight;
    TBytes<50> Reservado324;
    TEnteroLe PreviewZoom;  // 0 100 %, 1 full page, 2 full width, 3 double page
    TBytes<1000> Reservado378;

    void Asignar_Defecto()
    {
        *this = TDocRtfEditorSettings{};
        for (TBarraDocRtf &b : Barras)
            b.Visible = true;
        ShowGridlines = true;
        ShowRulers = true;
        Layout = 3;
        AutoSaveInterval = 300'000;
    }
};

static_assert(sizeof(TDocRtfEditorSettings) == 1378 && alignof(TDocRtfEditorSettings) == 1);
static_assert(offsetof(TDocRtfEditorSettings, ShowBookmarks) == 279);
static_assert(offsetof(TDocRtfEditorSettings, ShowHiddenText) == 291);
static_assert(offsetof(TDocRtfEditorSettings, Layout) == 292);
static_assert(offsetof(TDocRtfEditorSettings, Zoom) == 296);
static_assert(offsetof(TDocRtfEditorSettings, Units) == 300);
static_assert(offsetof(TDocRtfEditorSettings, AutoSaveInterval) == 302);
static_assert(offsetof(TDocRtfEditorSettings, Wysiwyg) == 306);
static_assert(offsetof(TDocRtfEditorSettings, PreviewState) == 307);
static_assert(offsetof(TDocRtfEditorSettings, PreviewHeight) == 320);
static_assert(offsetof(TDocRtfEditorSettings, PreviewZoom) == 374);

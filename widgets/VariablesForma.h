#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

// The display settings and switches every window reads when it is shown.
// Start-up copies them from the settings record; the options window refreshes them.
struct TVariablesForma {
    QFont FontForms;
    QFont FontCabeceraGrids;
    QFont FontGrids;
    QFont FontEdicion;
    QFont FontImp;
    QFont FontMemoImp;
    QColor ColorGrids = QColor(0xFF, 0xFF, 0xFF);
    QColor ColorResalte = QColor(0x00, 0x00, 0x80);
    bool GridsBold = false;
    bool WrapToolBars = false;
    bool PosicionVentanas = true;
    bool OcultarBarraTitulo = false;
    bool OcultarBarraEdicion = false;
    bool OcultarBarraGrupos = false;
    bool OcultarBarraFiltros = false;
    int Skin = 0;
    // The window position file; empty: positions are not remembered.
    QString FicheroPosiciones;
    // Shows a developer message (missing translations, handlers already set).
    std::function<void(const QString &)> Mensaje_Desarrollador;
    // Shows a message of a kind (0 error, 1 information, 2 warning).
    std::function<void(int, const QString &)> Avisar;
    // Asks a Yes/No question, No being the default; the filter guard uses it.
    std::function<bool(const QString &)> Preguntar_No;

    static TVariablesForma &Global();
};

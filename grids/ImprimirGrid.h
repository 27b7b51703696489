#pragma once
// Printing a grid view: its rows (groups expanded, footer totals last) as a
// report of the page model, shown in the page preview or sent to a printer.

#include "formats/report/Informe.h"
#include "formats/report/MaquetaInforme.h"

#include <QFont>
#include <QString>

#include <functional>

struct TEstadoVista;
class QWidget;
class TVistaTabla;
class tInfocxGrid;

// What the window's print set-up gives a grid report: the page of the
// current print style, the printer font and the header and footer texts.
struct TImpresoraGrid {
    QPageLayout pagina = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    QFont fuente;
    QString cabecera;   // right part of the page header
    QString pie;        // left part of the page footer
    bool tituloEnCabecera = false; // the title goes to the header's left part
};

// The shared print style: set by the window that keeps the print styles,
// it gives a report its page and font when the report is built.
std::function<void(TImpresoraGrid &)> &Estilo_Impresion_Compartido();

// Reports above this many records are built only after the user agrees.
constexpr int kRegistrosSinConfirmar = 4000;

// A grid report's layout: the printer's page and fonts, the page header
// (its left part takes the title when the printer asks so), the page footer
// with the printer's text, "Page n of m" and the date.
TMaquetaInforme Maqueta_Grid(const TImpresoraGrid &impresora, QString titulo, TTextosBanda cabecera);
// The report in the page preview (imprimir false) or through the print
// dialog; false when the dialog was cancelled or printing failed.
bool Presentar_Informe(const TInforme &informe, QWidget *padre, bool imprimir);

// The report of the view; `titulo` empty takes the companion's title.
TInforme Informe_Grid(const tInfocxGrid &info, const TImpresoraGrid &impresora, const QString &titulo);
// The filter conditions as the filter bar shows them ("Caption = 'value' and ...").
QString Texto_Barra_Filtro(const tInfocxGrid &info);
// The same of a state's conditions, active or not.
QString Texto_Filtro_Estado(const TEstadoVista &estado);

// Without a printer nothing happens. Previews the report (imprimir false) or
// prints it through the print dialog. False when nothing was shown: no
// printer, the user declined a large report, or the rows could not be read
// (the error goes to the user).
bool ImprimirGrid(TVistaTabla *vista, const TImpresoraGrid *impresora, const QString &titulo, bool imprimir);

/*
 * Builds a printable report of a grid view and either previews it or prints it. Informe_Grid reads
 * every row through ExportarVista::Leer_Filas and gets the page set-up from Maqueta_Grid. Data
 * rows become report rows and group rows become summary rows. When group footers are on,
 * PiesGrupos keeps a stack of open group paths and writes each group's totals as the group closes.
 * The view's footer totals come last. ImprimirGrid checks its inputs, asks before building large
 * reports, shows any build error to the user and hands the report to Presentar_Informe.
 */
#include "grids/ImprimirGrid.h"

#include "documents/FormQRepPreview.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "formats/report/MaquetaInforme.h"
#include "grids/ExportarVista.h"
#include "grids/ModeloVista.h"
#include "grids/TVistaTabla.h"
#include "grids/tInfocxGrid.h"
#include "widgets/Avisos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Screen pixels at 96 per inch, converted to millimetres: 25.4 / 96 is about 0.2646 mm, so a
// 100-pixel column prints about 26.5 mm wide.
constexpr double kMmPorPixel = 25.4 / 96.0;

// Uses the column's caption when the state knows the field, and the raw field name otherwise.
// Dates print as yyyy-MM-dd and strings in single quotes; other values use toString. Example: a
// column titled Price with operator ">" and value 10 gives "Price > 10".
QString Texto_Condicion(const TEstadoVista &estado, const TCondicionFiltro &c)
{
    const TColumnaVista *columna = estado.Columna(c.campo);
    QString valor = c.valor.toString();
    if (c.valor.typeId() == QMetaType::QDate)
        valor = c.valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    else if (c.valor.typeId() == QMetaType::QString)
        valor = QStringLiteral("'%1'").arg(valor);
    return QStringLiteral("%1 %2 %3").arg(columna ? columna->titulo : c.campo, c.operador, valor);
}

// Each column's screen width becomes millimetres. Only the horizontal bits of its alignment are
// kept, and a zero alignment prints left.
QList<TColumnaInforme> Columnas(const QList<const TColumnaVista *> &columnas)
{
    QList<TColumnaInforme> lista;
    for (const TColumnaVista *c : columnas)
        lista << TColumnaInforme{c->titulo, c->ancho * kMmPorPixel,
                                 c->alineacion ? Qt::Alignment(c->alineacion) & Qt::AlignHorizontal_Mask
                                               : Qt::Alignment(Qt::AlignLeft)};
    return lista;
}

// The footer totals under the columns they belong to; empty when none.
QStringList Totales(const tInfocxGrid &info, const QList<const TColumnaVista *> &columnas)
{
    QStringList celdas;
    bool alguno = false;
    for (const TColumnaVista *c : columnas) {
        QString texto;
        // The loop does not stop at the first match, so when several summaries match one column
        // the last valid one fills the cell. Returning an empty list when nothing matched lets the
        // caller skip the totals row.
        for (const TSumario &s : info.estado.sumarios)
            if (s.campo.compare(c->campo, Qt::CaseInsensitive) == 0 && s.valor.isValid()) {
                texto = s.valor.toString();
                alguno = true;
            }
        celdas << texto;
    }
    return alguno ? celdas : QStringList();
}

// The footer rows of the groups a report closes, read by level from the
// companion's grouping statements (one per parent group).
class PiesGrupos {
public:
    // Both members are references, so the info and the column list must outlive this object. In
    // Informe_Grid both stay alive for the whole loop.
    PiesGrupos(const tInfocxGrid &info, const QList<const TColumnaVista *> &columnas)
        : info_(info), columnas_(columnas)
    {
    }

    // Closes the groups at `nivel` and below (all of them with 0), innermost
    // first, as summary rows of the layout.
    void Cerrar(int nivel, TMaquetaInforme &maqueta)
    {
        // Pops every open path deeper than `nivel`. Example: with paths open at levels 0, 1 and 2,
        // a new level-1 group calls Cerrar(1). That pops the level-2 path, then the level-1 path,
        // writing their footers innermost first, and leaves level 0 open.
        while (abiertos_.size() > nivel) {
            const QVariantList camino = abiertos_.takeLast();
            // A group whose totals are not found adds no row.
            if (const QStringList textos = Textos(camino); !textos.isEmpty())
                maqueta.Agregar_Resumen(textos);
        }
    }
    void Abrir(const QVariantList &camino) { abiertos_ << camino; }

private:
    QStringList Textos(const QVariantList &camino)
    {
        // A path of length n belongs to level n-1, and its first n-1 values are the parent path.
        // Groups of a level are read again only when the parent path changes, so siblings share
        // one read.
        const int nivel = int(camino.size()) - 1;
        const QVariantList padres = camino.mid(0, nivel);
        // The contains check is needed at level 0: there the parent path is empty, and so is the
        // default value of padres_. Without it, the first read would be skipped.
        if (padres_.value(nivel) != padres || !leidos_.contains(nivel)) {
            padres_[nivel] = padres;
            leidos_[nivel] = info_.Grupos(nivel, padres);
        }
        const TColumnaVista *columna = info_.estado.Agrupadas().value(nivel);
        const Dataset *ds = info_.Dataset_Vista();
        const Campo *c = columna && ds ? ds->Buscar_Campo(columna->campo) : nullptr;
        // The path value goes through the grouping field's Normalizar before it is compared with
        // each group's value. Without a field or dataset, it is compared as it stands.
        const QVariant valor = c ? c->Normalizar(camino.last()) : camino.last();
        for (const TGrupoVista &g : leidos_[nivel])
            if (g.valor == valor) {
                QStringList textos;
                for (const TColumnaVista *col : columnas_)
                    textos << ModeloVista::Texto_Pie(info_.estado, g.totales, *col);
                return textos;
            }
        return {};
    }

    const tInfocxGrid &info_;
    const QList<const TColumnaVista *> &columnas_;
    // The stack of open group paths, outermost first. padres_ and leidos_ cache, per level, the
    // last parent path and the groups read for it.
    QList<QVariantList> abiertos_;
    QHash<int, QVariantList> padres_;
    QHash<int, QList<TGrupoVista>> leidos_;
};

} // namespace

QString Texto_Barra_Filtro(const tInfocxGrid &info)
{
    // With no active filter the text is empty, so that part of the page header stays blank.
    return info.estado.filtroActivo ? Texto_Filtro_Estado(info.estado) : QString();
}

QString Texto_Filtro_Estado(const TEstadoVista &estado)
{
    QStringList partes;
    for (const TCondicionFiltro &c : estado.filtro)
        if (const TColumnaVista *columna = estado.Columna(c.campo); !columna || columna->filtrable)
            partes << Texto_Condicion(estado, c); // columns that cannot be filtered do not filter
    // Example: two conditions give "Price > 10 and Name = 'x'", or joined with " or " when filtroO
    // is set.
    return partes.join(estado.filtroO ? QStringLiteral(" or ") : QStringLiteral(" and "));
}

std::function<void(TImpresoraGrid &)> &Estilo_Impresion_Compartido()
{
    // A function-local static: one style for the whole program, empty until someone assigns it
    // through the returned reference.
    static std::function<void(TImpresoraGrid &)> estilo;
    return estilo;
}

TMaquetaInforme Maqueta_Grid(const TImpresoraGrid &impresora, QString tituloInforme, TTextosBanda cabecera)
{
    // The title moves into the header's left part and the report title is cleared, so it is not
    // printed twice.
    if (impresora.tituloEnCabecera) {
        cabecera.Izquierda = tituloInforme;
        tituloInforme.clear();
    }
    TMaquetaInforme maqueta(tituloInforme, impresora.pagina);
    QFont fuenteTitulo = impresora.fuente;
    // The title uses the printer font at 12 points, not bold; the body and bands use the printer
    // font unchanged.
    fuenteTitulo.setPointSize(12);
    fuenteTitulo.setBold(false);
    maqueta.Poner_Fuente(impresora.fuente);
    maqueta.Poner_Fuente_Titulo(fuenteTitulo);
    maqueta.Poner_Fuente_Bandas(impresora.fuente);
    maqueta.Poner_Cabecera_Pagina(cabecera);
    maqueta.Poner_Fecha(QDate::currentDate(), QStringLiteral("dd/MM/yyyy"));
    // The footer holds the printer's text, the page counter, and the date plus the time. The time
    // is fixed here, when the layout is built, and the bracketed fields go to the layout as
    // written.
    maqueta.Poner_Pie_Pagina({impresora.pie, QStringLiteral("Page [Pagina] of [Paginas]"),
                              QStringLiteral("[Fecha] ") + QTime::currentTime().toString(QStringLiteral("hh:mm"))});
    return maqueta;
}

TInforme Informe_Grid(const tInfocxGrid &info, const TImpresoraGrid &impresora, const QString &titulo)
{
    // An empty title falls back to the companion's title. The header gets the companion's title,
    // the active filter text and the printer's header text.
    TMaquetaInforme maqueta = Maqueta_Grid(impresora, titulo.isEmpty() ? info.titulo : titulo,
                                           {info.titulo, Texto_Barra_Filtro(info), impresora.cabecera});
    QList<const TColumnaVista *> columnas;
    // Leer_Filas throws on engine errors; ImprimirGrid catches them.
    const QList<ExportarVista::Fila> filas = ExportarVista::Leer_Filas(info, &columnas);
    maqueta.Poner_Columnas(Columnas(columnas));
    const bool pies = info.estado.opciones.pieGrupos != 0;
    PiesGrupos piesGrupos(info, columnas);
    for (const ExportarVista::Fila &f : filas) {
        if (!f.grupo) {
            maqueta.Agregar_Fila(f.textos);
            continue;
        }
        if (pies) {
            // A group row whose path has length n sits at level n-1. Groups at that level and
            // deeper close before it opens. Example: a path of length 2 calls Cerrar(1), so the
            // previous sibling's footers come before this group's row.
            piesGrupos.Cerrar(int(f.valores.size()) - 1, maqueta);
            piesGrupos.Abrir(f.valores);
        }
        maqueta.Agregar_Resumen(f.textos);
    }
    // Closes the groups still open after the last row. Without footers nothing was opened, so this
    // does nothing.
    piesGrupos.Cerrar(0, maqueta);
    const QStringList totales = Totales(info, columnas);
    if (!totales.isEmpty())
        maqueta.Agregar_Resumen(totales);
    return maqueta.Terminar();
}

bool ImprimirGrid(TVistaTabla *vista, const TImpresoraGrid *impresora, const QString &titulo, bool imprimir)
{
    if (!vista || !impresora || !vista->Info()->Dataset_Vista())
        return false;
    const tInfocxGrid &info = *vista->Info();
    // Records are counted before anything is built. Above kRegistrosSinConfirmar, the question
    // defaults to no, and declining returns false.
    const int registros = info.ContarRegistros();
    if (registros > kRegistrosSinConfirmar
        && !Preguntar(QStringLiteral("Confirmation"),
                      QStringLiteral("This database currently contains %1 available records.\r\r"
                                     "Do you want to build the report now?")
                          .arg(registros),
                      false, 0, 3))
        return false;
    TInforme informe;
    // Only std::exception is caught; the message goes to the user and nothing is shown.
    try {
        informe = Informe_Grid(info, *impresora, titulo);
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return false;
    }
    return Presentar_Informe(informe, vista, imprimir);
}

bool Presentar_Informe(const TInforme &informe, QWidget *padre, bool imprimir)
{
    if (!imprimir) {
        // The preview always counts as shown.
        TFormQRepPreview::ShowReportPreview(informe, true, true);
        return true;
    }
    // The printer uses high resolution and is named after the executable's base name. It starts
    // with the report's page layout, so the dialog opens on the report's page.
    QPrinter impresoraQt(QPrinter::HighResolution);
    impresoraQt.setDocName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    impresoraQt.setPageLayout(informe.Formato);
    QPrintDialog dialogo(&impresoraQt, padre);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    QString error;
    if (!informe.Imprimir(impresoraQt, &error)) {
        Avisar(QStringLiteral("Error"), error, 0);
        return false;
    }
    return true;
}

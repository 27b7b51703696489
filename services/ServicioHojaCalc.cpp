/*
 * Builds the spreadsheet menu, whose actions post cmdHojaCalc with a step to the active module
 * window, and carries out those steps on the current record of a dataset. Each record routine
 * builds a fresh THojaCalcRegistro from the data module's blobs table, the function of the dataset
 * and the record's Id, so no workbook state is kept between calls. Ejecutar dispatches a step,
 * reports exceptions and, only when the workbook changed, refreshes the record. Printing reads the
 * stored bytes as an XLS workbook, recalculates it and renders its first sheet as a report.
 */
#include "services/ServicioHojaCalc.h"

#include "core/ReporteErrores.h"
#include "data/Funcion.h"
#include "data/HojaCalcRegistro.h"
#include "data/ModuloDatos.h"
#include "documents/FormEditarHojaCalc.h"
#include "documents/FormQRepPreview.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "formats/report/InformeHojaCalculo.h"
#include "formats/workbook/LectorXls.h"
#include "services/FormComun.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"
#include "widgets/tFormMdi.h"

#include <QAction>
#include <QMenu>

namespace {

// Each entry gives an action's object name and caption, and the step it stores as its P1 property
// and posts when triggered.
const struct {
    const char *nombre;
    const char *caption;
    int paso;
} kAcciones[] = {
    {"AccVerHojaCalc", "Ver hoja de cálculo", TServicioHojaCalc::pVer},
    {"AccEditarHojaCalc", "Editar hoja de cálculo", TServicioHojaCalc::pEditar},
    {"AccEliminarHojaCalc", "Eliminar hoja de cálculo", TServicioHojaCalc::pEliminar},
    {"AccImprimirHojaCalc", "Imprimir hoja de cálculo", TServicioHojaCalc::pImprimir},
};

// The record's Id, or -1 when the dataset is closed or empty, has no Id field, or holds a null Id;
// callers treat any value of zero or below as no record.
qint64 Id_Registro(const Dataset &dataset)
{
    const Campo *id = dataset.Activo() && !dataset.Vacio() ? dataset.Buscar_Campo(QStringLiteral("Id")) : nullptr;
    return id && !id->Es_Nulo() ? id->Entero() : -1;
}

// The workbook store of the dataset's current record; with no record its id is -1.
THojaCalcRegistro Registro(const Dataset &dataset, TFormModuloDatos &datos)
{
    return THojaCalcRegistro(*datos.TblBlobs, datos.Funcion_Dataset(&dataset), Id_Registro(dataset));
}

} // namespace

// The actions are owned by the form passed in, not by this object, so each is entered in the
// shared action table under its object name and taken out again when this service is destroyed;
// because the action is the connection's context, that removal runs only while the action still
// exists.
TServicioHojaCalc::TServicioHojaCalc(QWidget *comun) : QObject(comun)
{
    setObjectName(QStringLiteral("ServicioHojaCalc"));
    menu_ = new QMenu(comun);
    menu_->setObjectName(QStringLiteral("MenuHojaCalc"));
    for (const auto &a : kAcciones) {
        auto *accion = new QAction(QString::fromUtf8(a.caption), comun);
        accion->setObjectName(QLatin1String(a.nombre));
        accion->setProperty(kPropComando, int(cmdHojaCalc));
        accion->setProperty(kPropP1, a.paso);
        // The active module enables what it answers.
        accion->setEnabled(false);
        // Triggering only posts the command with the action's step to the active MDI window;
        // nothing is run here.
        connect(accion, &QAction::triggered, this, [paso = a.paso] { Publicar_Comando(tFormMdi::Activo(), cmdHojaCalc, paso); });
        tFormMdi::Acciones_Compartidas().insert(accion->objectName(), accion);
        connect(this, &QObject::destroyed, accion, [nombre = accion->objectName()] { tFormMdi::Acciones_Compartidas().remove(nombre); });
        menu_->addAction(accion);
        // Every action but view is followed by a separator, so the menu groups view with edit,
        // then delete, then print.
        if (a.paso != pVer)
            menu_->addSeparator();
    }
}

// Only a positive Id is looked up, so a record without one (-1) never reaches the blobs table.
bool TServicioHojaCalc::HasRecordSpreadsheet(const Dataset &dataset, TFormModuloDatos &datos)
{
    const qint64 id = Id_Registro(dataset);
    return id > 0 && THojaCalcRegistro::Tiene_Hoja(*datos.TblBlobs, datos.Funcion_Dataset(&dataset), id);
}

// Empty when there is no current record or no sNombre field; the module's plural function name,
// when there is one, prefixes the description, e.g. "Diary" and "Trip" give "Diary: Trip".
QString TServicioHojaCalc::Titulo_Registro(const Dataset &dataset, TFormModuloDatos &datos)
{
    const Campo *nombre = dataset.Activo() && !dataset.Vacio() ? dataset.Buscar_Campo(QStringLiteral("sNombre")) : nullptr;
    if (!nombre)
        return {};
    const QString modulo = NombreFuncionPlural(datos.Funcion_Dataset(&dataset));
    return modulo.isEmpty() ? nombre->Texto() : QStringLiteral("%1: %2").arg(modulo, nombre->Texto());
}

// param.Almacen points at this local store, so it stays valid only while ShowSpreadsheetEditor
// runs.
bool TServicioHojaCalc::OpenRecordSpreadsheet(EditMode modo, const Dataset &dataset, TFormModuloDatos &datos)
{
    THojaCalcRegistro almacen = Registro(dataset, datos);
    TParamHojaCalc param;
    param.Titulo = Titulo_Registro(dataset, datos);
    param.Almacen = &almacen;
    param.Modo = modo;
    return TFormEditarHojaCalc::ShowSpreadsheetEditor(param);
}

bool TServicioHojaCalc::Editar_Hoja_Registro(const Dataset &dataset, TFormModuloDatos &datos)
{
    return OpenRecordSpreadsheet(HasRecordSpreadsheet(dataset, datos) ? EditMode::Editar : EditMode::Anadir, dataset, datos);
}

// A failed read of the stored bytes returns none and leaves error untouched, which Imprimir takes
// as "no workbook"; a parse failure or a workbook with no sheets sets error to the reader's
// reason.
std::optional<TInforme> TServicioHojaCalc::Informe_Registro(const Dataset &dataset, TFormModuloDatos &datos, QString *error)
{
    QByteArray bytes;
    TLibroCalculo libro;
    QString motivo;
    if (!Registro(dataset, datos).Leer(bytes))
        return std::nullopt;
    if (!TLectorXls::Leer(bytes, libro, motivo) || libro.Num_Hojas() == 0) {
        if (error)
            *error = motivo;
        return std::nullopt;
    }
    // Formulas are recalculated first so formula cells print their current results.
    libro.Recalcular();
    TOpcionesInformeHoja opciones;
    const QString titulo = Titulo_Registro(dataset, datos);
    // e.g. the title "Diary: Trip" gives "DB Spreadsheet [Diary: Trip]"; an empty title gives "DB
    // Spreadsheet".
    opciones.Titulo = titulo.isEmpty() ? QStringLiteral("DB Spreadsheet") : QStringLiteral("DB Spreadsheet [%1]").arg(titulo);
    // The report texts of the settings, as the grid print-outs carry them.
    opciones.Cabecera.Derecha = TFormComun::Texto_Cabecera_Informe();
    opciones.Pie.Izquierda = TFormComun::Texto_Pie_Informe();
    opciones.Pie.Derecha = QStringLiteral("[Pagina] / [Paginas]");
    // Only the first sheet (index 0) is printed.
    return Informe_Hoja_Calculo(libro, 0, opciones);
}

bool TServicioHojaCalc::Eliminar(const Dataset &dataset, TFormModuloDatos &datos)
{
    // Nothing is deleted unless the user confirms.
    if (!Preguntar(QString(), QStringLiteral("Do you want to delete the spreadsheet?"), true, 0, 3))
        return false;
    return Registro(dataset, datos).Eliminar();
}

void TServicioHojaCalc::Imprimir(const Dataset &dataset, TFormModuloDatos &datos)
{
    QString error;
    // No report with an empty error means the record had no stored workbook, so nothing is shown.
    if (const auto informe = Informe_Registro(dataset, datos, &error))
        TFormQRepPreview::ShowReportPreview(*informe, true, true);
    else if (!error.isEmpty())
        Avisar(QString(), QStringLiteral("Invalid or incompatible data has been found in the database spreadsheet."), 2);
}

void TServicioHojaCalc::Tras_Cambio(Dataset &dataset, TFormModuloDatos &datos)
{
    // Rerunning the after-scroll handler lets the module window catch up with the same record
    // before dependent views are marked for refresh.
    if (dataset.AfterScroll)
        dataset.AfterScroll(dataset);
    datos.Marcar_Refrescos(dataset);
}

bool TServicioHojaCalc::Ejecutar(int paso, Dataset &dataset, TFormModuloDatos &datos)
{
    // A record without a positive Id runs no step and reports no change.
    if (Id_Registro(dataset) <= 0)
        return false;
    bool cambio = false;
    // An exception is reported and leaves cambio false, so no refresh follows a failed step.
    try {
        switch (paso) {
        // Viewing and printing never count as a change; only edit and delete set cambio.
        case pVer: OpenRecordSpreadsheet(EditMode::Ver, dataset, datos); break;
        case pEditar: cambio = Editar_Hoja_Registro(dataset, datos); break;
        case pEliminar: cambio = Eliminar(dataset, datos); break;
        case pImprimir: Imprimir(dataset, datos); break;
        default: break;
        }
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    if (cambio)
        Tras_Cambio(dataset, datos);
    return cambio;
}

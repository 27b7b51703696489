#pragma once
// The spreadsheet service of the shared services form: the commands on the
// workbook of the active module's current record (view, edit, delete, print),
// their menu, and the record workbook routines the modules, the record
// editors and the main window call. A record's workbook is its BdBlobs row.

#include "core/EditMode.h"
#include "formats/report/Informe.h"

#include <QObject>

#include <optional>

class Dataset;
class QMenu;
class QWidget;
class TFormModuloDatos;

class TServicioHojaCalc : public QObject {
    Q_OBJECT

public:
    // The steps, which are the tags of the actions.
    enum TPaso { pVer = 1, pEditar = 2, pEliminar = 3, pImprimir = 4 };

    // The actions are children of the services form and shared with the
    // module windows; each queues cmdHojaCalc with its step for the active one.
    explicit TServicioHojaCalc(QWidget *comun);

    QMenu *Menu() const { return menu_; }

    // Runs a step on the dataset's current record. True when the workbook
    // changed; the record is then refreshed (after-scroll handler, stale marks).
    static bool Ejecutar(int paso, Dataset &dataset, TFormModuloDatos &datos);

    static bool HasRecordSpreadsheet(const Dataset &dataset, TFormModuloDatos &datos);
    // The editor on the record's workbook; true when it closed with OK.
    static bool OpenRecordSpreadsheet(EditMode modo, const Dataset &dataset, TFormModuloDatos &datos);
    // Editing a record's workbook: edit mode when it has one, add mode when not.
    static bool Editar_Hoja_Registro(const Dataset &dataset, TFormModuloDatos &datos);
    // "Diary: description", the description alone, or empty.
    static QString Titulo_Registro(const Dataset &dataset, TFormModuloDatos &datos);
    // The print-out of the record's workbook; none when it has none or it
    // cannot be read (the reason in `error`).
    static std::optional<TInforme> Informe_Registro(const Dataset &dataset, TFormModuloDatos &datos, QString *error = nullptr);

private:
    static bool Eliminar(const Dataset &dataset, TFormModuloDatos &datos);
    static void Imprimir(const Dataset &dataset, TFormModuloDatos &datos);
    static void Tras_Cambio(Dataset &dataset, TFormModuloDatos &datos);

    QMenu *menu_ = nullptr;
};

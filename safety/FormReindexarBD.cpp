/*
 * Implements the dialog that compresses or repairs the data folder's tables, the task chosen by
 * TModo. After a confirmation, Aceptar closes the data through TDatosCerrados and runs
 * Comprimir_Tablas or Reparar_Tablas on the data folder. Both go through recorrer_tablas, which
 * walks the folder's tables, advances the bar one step per table and stops at the first failure.
 * Both open the tables with the passwords from Passwords_Datos. recorrer_tablas also accepts a
 * null bar.
 */
#include "safety/FormReindexarBD.h"

#include "core/Carpetas.h"
#include "core/ReporteErrores.h"
#include "core/Rutas.h"
#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"
#include "safety/EntornoSeguridad.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {
// Appended to both the compress and the repair warnings shown in the window.
const QString kAvisoComun = QStringLiteral("\r\rThis process may last several seconds and should not be interrupted to "
                                           "avoid data corruption.\r\rBefore performing this operation you should make "
                                           "a backup of your data.");

// Runs `operacion` on each table file with the bar advancing one step per
// table; the first failure is reported with `error` (the table's name in
// it) and its reason, and ends the run.
bool recorrer_tablas(const QString &carpeta, QProgressBar *barra, const QString &error,
                     const std::function<bool(const QString &fichero, QString &motivo)> &operacion)
{
    // The wait cursor lasts for the whole walk, including the early return when there are no
    // tables.
    TCursorEspera cursor;
    const QStringList tablas = FicherosTabla::Tablas_Carpeta(carpeta);
    // With no tables, the warning shows the folder's "*.dat" mask and the run counts as failed.
    if (tablas.isEmpty()) {
        Avisar(QString(),
               QStringLiteral("There are no files associated with the following mask:\r\"%1\"")
                   .arg(QDir::toNativeSeparators(Unir_Ruta(carpeta, QStringLiteral("*.dat")))),
               2);
        return false;
    }
    if (barra) {
        // Replaces the bar's range with the table count. For example, with 4 tables each step is a
        // quarter of the bar.
        barra->setRange(0, int(tablas.size()));
        barra->setValue(0);
    }
    for (const QString &tabla : tablas) {
        if (barra)
            barra->setValue(barra->value() + 1);
        // Lets the bar repaint and other events run between tables.
        QApplication::processEvents();
        QString motivo;
        if (!operacion(FicherosTabla::Ruta_Tabla(carpeta, tabla), motivo)) {
            // The reason is wrapped in a runtime_error so it goes through the usual exception
            // report, with the table's name filled into error's %1.
            Reportar_Excepcion(std::runtime_error(motivo.toStdString()), error.arg(tabla));
            return false;
        }
    }
    if (barra)
        barra->setValue(barra->maximum());
    return true;
}
}

TFormReindexarBD::TFormReindexarBD(TModo modo, QWidget *owner)
    : TFormOperacion(owner, QStringLiteral("FormReindexarBD"),
                     modo == mdCompactar ? QStringLiteral("Compress databases") : QStringLiteral("Repair databases"),
                     modo == mdCompactar ? 530 : 532),
      modo_(modo)
{
    const bool compactar = modo == mdCompactar;
    auto *lblInfo = new QLabel(centralWidget());
    lblInfo->setObjectName(QStringLiteral("LblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setText(compactar ? QStringLiteral("Warning: the databases are going to be compressed by releasing the "
                                                "unused space left by deleted records.")
                                     + kAvisoComun
                               : QStringLiteral("Warning: the program is going to analyze the databases and will "
                                                "repair those found corrupted.")
                                     + kAvisoComun);
    Columna()->addWidget(lblInfo);
    Terminar_Columna(compactar ? QStringLiteral("Co&mpress") : QStringLiteral("&Repair"));
    btnAceptar_->setToolTip(compactar ? QStringLiteral("Compress the databases")
                                      : QStringLiteral("Repair corrupted databases"));
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormReindexarBD::Aceptar);
}

void TFormReindexarBD::Reindexar_BD(TModo modo)
{
    TFormReindexarBD ventana(modo);
    ventana.Ejecutar_Modal();
}

bool TFormReindexarBD::Comprimir_Tablas(const QString &carpeta, QProgressBar *barra)
{
    const QList<QByteArray> passwords = Passwords_Datos();
    return recorrer_tablas(carpeta, barra, QStringLiteral("Error compressing the file \"%1\""),
                           [&](const QString &fichero, QString &motivo) {
                               // The reason is set before the call because Optimizar_Fichero
                               // returns only a bool. It is used only if that call fails.
                               motivo = QStringLiteral("The table cannot be opened or rewritten.");
                               return MantenimientoTablas::Optimizar_Fichero(fichero, passwords);
                           });
}

bool TFormReindexarBD::Reparar_Tablas(const QString &carpeta, QProgressBar *barra)
{
    const QList<QByteArray> passwords = Passwords_Datos();
    QStringList informes;
    const bool todas = recorrer_tablas(carpeta, barra, QStringLiteral("Error repairing the file \"%1\""),
                                       [&](const QString &fichero, QString &motivo) {
                                           const bool reparada =
                                               MantenimientoTablas::Revisar_Fichero(fichero, passwords, informes);
                                           if (!reparada)
                                               motivo = informes.takeLast();
                                           return reparada;
                                       });
    // What the repairs saved and lost is told even when a later table failed.
    if (!informes.isEmpty()) {
        const QString texto = informes.join(QStringLiteral("\r\r"));
        // The summary goes to the error log as well as to the message box.
        Registrar_Error(texto);
        Avisar(QString(), texto, 1);
    }
    return todas;
}

void TFormReindexarBD::Aceptar()
{
    // Ignores OK while an operation is already running.
    if (Ocupado())
        return;
    const QString accion = modo_ == mdCompactar ? QStringLiteral("compression") : QStringLiteral("repairing");
    if (!Preguntar(QString(), QStringLiteral("Do you want to start the data %1 now?").arg(accion), false, 0, 3))
        return;
    Empezar_Operacion();
    {
        TCursorEspera cursor;
        // This inner block makes the databases reopen and the wait cursor end before
        // Terminar_Operacion runs and the window closes.
        TDatosCerrados cerrados;
        const QString carpeta = Carpeta_Datos();
        const bool bien = modo_ == mdCompactar ? Comprimir_Tablas(carpeta, barra_) : Reparar_Tablas(carpeta, barra_);
        // Failures were already reported inside recorrer_tablas, so only success gets its own
        // message here.
        if (bien)
            Avisar(QString(), QStringLiteral("The data %1 has finished successfully").arg(accion), 1);
    }
    Terminar_Operacion();
    // The window closes whether or not the operation succeeded.
    Aceptar_Modal();
}

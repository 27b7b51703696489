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
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {
const QString kAvisoComun = QStringLiteral("\r\rThis process may last several seconds and should not be interrupted to "
                                           "avoid data corruption.\r\rBefore performing this operation you should make "
                                           "a backup of your data.");

// Runs `operacion` on each table file with the bar advancing one step per
// table; the first failure is reported with `error` (the table's name in
// it) and its reason, and ends the run.
bool recorrer_tablas(const QString &carpeta, QProgressBar *barra, const QString &error,
                     const std::function<bool(const QString &fichero, QString &motivo)> &operacion)
{
    TCursorEspera cursor;
    const QStringList tablas = FicherosTabla::Tablas_Carpeta(carpeta);
    if (tablas.isEmpty()) {
        Avisar(QString(),
               QStringLiteral("There are no files associated with the following mask:\r\"%1\"")
                   .arg(QDir::toNativeSeparators(Unir_Ruta(carpeta, QStringLiteral("*.dat")))),
               2);
        return false;
    }
    if (barra) {
        barra->setRange(0, int(tablas.size()));
        barra->setValue(0);
    }
    for (const QString &tabla : tablas) {
        if (barra)
            barra->setValue(barra->value() + 1);
        QApplication::processEvents();
        QString motivo;
        if (!operacion(FicherosTabla::Ruta_Tabla(carpeta, tabla), motivo)) {
            Reportar_Excepcion(std::runtime_error(motivo.toStdString()), error.arg(tabla));
            return false;
        }
    }
    if (barra)
        barra->setValue(barra->maximum());
    return true;
}
}

TFormReindexarBD::TFormReindexarBD(TModo modo, QWidget *owner) : tFormBase(owner, Qt::Dialog), modo_(modo)
{
    const bool compactar = modo == mdCompactar;
    setObjectName(QStringLiteral("FormReindexarBD"));
    setWindowTitle(compactar ? QStringLiteral("Compress databases") : QStringLiteral("Repair databases"));
    Poner_Contexto_Ayuda(compactar ? 530 : 532);
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    auto *lblInfo = new QLabel(central);
    lblInfo->setObjectName(QStringLiteral("LblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setText(compactar ? QStringLiteral("Warning: the databases are going to be compressed by releasing the "
                                                "unused space left by deleted records.")
                                     + kAvisoComun
                               : QStringLiteral("Warning: the program is going to analyze the databases and will "
                                                "repair those found corrupted.")
                                     + kAvisoComun);
    columna->addWidget(lblInfo);
    barra_ = new QProgressBar(central);
    barra_->setObjectName(QStringLiteral("BarraProgreso"));
    barra_->setValue(0);
    columna->addWidget(barra_);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    btnAceptar_ = new QPushButton(compactar ? QStringLiteral("Co&mpress") : QStringLiteral("&Repair"), central);
    btnAceptar_->setObjectName(QStringLiteral("BtnAceptar"));
    btnAceptar_->setToolTip(compactar ? QStringLiteral("Compress the databases")
                                      : QStringLiteral("Repair corrupted databases"));
    btnAceptar_->setDefault(true);
    btnCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), central);
    btnCancelar_->setObjectName(QStringLiteral("BtnCancelar"));
    botones->addWidget(btnAceptar_);
    botones->addWidget(btnCancelar_);
    columna->addLayout(botones);
    setCentralWidget(central);
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormReindexarBD::Aceptar);
    connect(btnCancelar_, &QPushButton::clicked, this, &TFormReindexarBD::Cancelar_Modal);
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
        Registrar_Error(texto);
        Avisar(QString(), texto, 1);
    }
    return todas;
}

void TFormReindexarBD::Aceptar()
{
    if (ocupado_)
        return;
    const QString accion = modo_ == mdCompactar ? QStringLiteral("compression") : QStringLiteral("repairing");
    if (!Preguntar(QString(), QStringLiteral("Do you want to start the data %1 now?").arg(accion), false, 0, 3))
        return;
    ocupado_ = true;
    btnAceptar_->setEnabled(false);
    btnCancelar_->setEnabled(false);
    {
        TCursorEspera cursor;
        TDatosCerrados cerrados;
        const QString carpeta = Carpeta_Datos();
        const bool bien = modo_ == mdCompactar ? Comprimir_Tablas(carpeta, barra_) : Reparar_Tablas(carpeta, barra_);
        if (bien)
            Avisar(QString(), QStringLiteral("The data %1 has finished successfully").arg(accion), 1);
    }
    ocupado_ = false;
    Aceptar_Modal();
}

void TFormReindexarBD::closeEvent(QCloseEvent *event)
{
    if (ocupado_) {
        event->ignore();
        return;
    }
    tFormBase::closeEvent(event);
}

#pragma once

#include "widgets/tFormBase.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The maintenance window: compresses the table files of the local data
// folder (rewriting them without the space of deleted records) or checks and
// repairs them, with the database closed meanwhile and the bar advancing per
// table. A repair tells what it saved and lost.
class TFormReindexarBD : public tFormBase {
    Q_OBJECT

public:
    enum TModo { mdCompactar = 1, mdReparar = 2 };

    explicit TFormReindexarBD(TModo modo, QWidget *owner = nullptr);

    // Creates the window, runs it modally and frees it.
    static void Reindexar_BD(TModo modo);

    // Compress or repair every "BD*.dat" table of a closed data folder; the
    // first table that fails is reported and ends the run (false). An empty
    // folder is reported too.
    static bool Comprimir_Tablas(const QString &carpeta, QProgressBar *barra);
    static bool Reparar_Tablas(const QString &carpeta, QProgressBar *barra);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Aceptar();

    TModo modo_;
    bool ocupado_ = false;
    QProgressBar *barra_;
    QPushButton *btnAceptar_;
    QPushButton *btnCancelar_;
};

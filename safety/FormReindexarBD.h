#pragma once

#include "safety/FormOperacion.h"

class QProgressBar;

// The maintenance window: compresses the table files of the local data
// folder (rewriting them without the space of deleted records) or checks and
// repairs them, with the database closed meanwhile and the bar advancing per
// table. A repair tells what it saved and lost.
class TFormReindexarBD : public TFormOperacion {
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

private:
    void Aceptar();

    TModo modo_;
};

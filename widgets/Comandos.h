#pragma once

#include <QtGlobal>

class tFormBase;

// Private commands between the program's windows. The numbers are the
// application-range message numbers that peers and tools log and compare.
enum TComando : int {
    cmdPrimerPlano = 0x8005,
    cmdInicioDiferido = 0x801E,
    cmdAplicarOpciones = 0x8032,
    cmdCerrarModulos = 0x8082,
    cmdBuscar = 0x80B4,
    cmdLocalizar = 0x80B6,
    cmdAfterDelete = 0x80C8,
    cmdRestaurarBandeja = 0x8154,
    cmdBorrarDisponibles = 0x81A9,
    cmdAyudaSeguridad = 0x81B3,
    cmdCerrarForzado = 0x81BD,
    cmdConectar = 0x81C2,
    cmdRegistro = 0x81C7,
    cmdCerrarModuloActivo = 0x81CC,
    cmdRefrescar = 0x81D1,
    cmdContacto = 0x81D6,
    // The record document: 1 view, 2 edit, 3 delete, 4 print.
    cmdDocRtf = 0x81DB,
    cmdNavegar = 0x81E2,
    cmdHojaCalc = 0x81F1, // the record's workbook; p1 the step (1 view, 2 edit, 3 delete, 4 print)
    cmdImagen = 0x81E7,  // picture of the current record; p1 names the operation
};

// The command a shared action queues, and its parameter, as properties of the action.
inline constexpr char kPropComando[] = "kqComando";
inline constexpr char kPropP1[] = "kqP1";

// Queues a command for the window; it runs from the event loop and is dropped
// when the window is destroyed before.
void Publicar_Comando(tFormBase *destino, int comando, qint64 p1 = 0, qint64 p2 = 0);

#pragma once

#include "core/FuenteOpc.h"

#include <QFont>

// Fonts of the settings record as the windows draw them, and the display
// settings every window reads, copied from the record.

QFont Fuente_Qt(const TFuenteOpc &fuente);
// Face, size and style of `fuente`; the stored colour and character set stay.
void Asignar_Fuente_Qt(TFuenteOpc &destino, const QFont &fuente);

// Copies the display settings of the program's record where the windows read them.
void Copiar_Opciones_Pantalla();

#pragma once

class TFormModuloDatos;

// Repairs every table file of the local data folder with the session closed
// and reopens it. The tables that could not be saved are shown and logged;
// their files are left as they were. True when every table is sound.
bool Reparar_Datos(TFormModuloDatos &datos);

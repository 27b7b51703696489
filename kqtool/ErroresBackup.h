#pragma once

class TBackupFile;

// The archive component's errors and warnings on stderr, in its own words.
void Informar_Errores_Backup(TBackupFile &b);

/*
 * Routes an archive object's error and warning callbacks to stderr, flushing each message so it
 * appears at once.
 */
#include "ErroresBackup.h"

#include "Comando.h"

#include "formats/archive/backup.h"

void Informar_Errores_Backup(TBackupFile &b)
{
    b.OnError = [](TBackupFile *, int, const QString &texto) { errores() << texto << '\n' << Qt::flush; };
    b.OnWarning = [](TBackupFile *, const QString &texto) { errores() << "Warning: " << texto << '\n' << Qt::flush; };
}

#pragma once

#include <QString>

class ClienteAdmin;
class TBackupFile;

// Backup and restore of the server's data: the server (inactive, nobody
// connected) writes its tables into its data folder as table files, which
// are packed into an archive of the same format as the diary program's; a
// restore unpacks an archive there and the server takes the rows back.
// Failures throw EKwe with the user's message.
namespace CopiaAdmin {

// "Backup Admin Kwe Quillbook 1.00 yyyy-mm-dd.bck" in `carpetaDestino`; returns its path.
QString Hacer_Copia(ClienteAdmin &cliente, const QString &carpetaDatos, const QString &carpetaDestino);
// Any program's archive whose title is an archive name.
void Restaurar_Copia(ClienteAdmin &cliente, const QString &carpetaDatos, const QString &archivo);

} // namespace CopiaAdmin

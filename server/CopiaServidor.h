#pragma once

#include <QString>
#include <QStringList>

class ClusterPostgres;

// The server's data as table files of the local format in its data folder,
// so backup archives pass between the diary program and the server. The
// roles' password verifiers travel in the extra table BdRedClaves, so a
// restore brings the users back. Both run only while no one is connected.
namespace CopiaServidor {

// Replaces the table files in `carpetaDatos` with the server's tables.
// Returns the tables written.
QStringList Exportar(const ClusterPostgres &cluster, const QString &carpetaDatos);
// Replaces the server's rows with those of the table files found in
// `carpetaDatos` (all tables in one transaction), then the users' roles.
// Returns the tables read.
QStringList Importar(const ClusterPostgres &cluster, const QString &carpetaDatos);

} // namespace CopiaServidor

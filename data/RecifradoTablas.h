#pragma once

#include <QByteArray>
#include <QString>

// Re-enciphers the personal tables of a closed data folder under the current
// access password (the default table password when none is set), stepping a
// progress window. `anterior` is the table password the tables had until
// now; a table already under the current one is left as it is. False,
// with the reason shown and logged, when the tables keep their previous
// password.
bool Recifrar_Tablas(const QString &carpeta, const QByteArray &anterior);

// kqtool settings FILE: the fields of a settings record by name.

#include "Comando.h"

#include "core/CamposOpciones.h"
#include "core/Opciones.h"

#include <QFile>
#include <QTextStream>

namespace {
// Prints every field of a raw settings record by name: status 2 for a wrong argument count, 1 for
// a file that cannot be opened or read, otherwise 0.
int Mostrar_Opciones(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: kqtool settings FILE\n";
        return 2;
    }
    QFile fichero(args.first());
    if (!fichero.open(QIODevice::ReadOnly)) {
        err << "kqtool settings: " << fichero.fileName() << ": " << fichero.errorString() << '\n';
        return 1;
    }
    const QByteArray bytes = fichero.readAll();
    // readAll gives no sign of failure in its result, so the device's error state is checked after
    // it.
    if (fichero.error() != QFileDevice::NoError) {
        err << "kqtool settings: " << fichero.fileName() << ": " << fichero.errorString() << '\n';
        return 1;
    }
    // A size other than a record's only adds a "#" note line; the fields are still listed from the
    // bytes as read.
    if (bytes.size() != TOpciones::Tamano)
        out << "# " << bytes.size() << " bytes; a settings record has " << TOpciones::Tamano << "\n";
    for (const QString &linea : Listar_Opciones(bytes))
        out << linea << '\n';
    return 0;
}

const RegistroComando registro({QStringLiteral("settings"), QStringLiteral("FILE"), Mostrar_Opciones});
}

// kqtool xls dump FILE | convert IN OUT: Excel 97-2003 workbooks through
// the workbook model, for scripting and support.

#include "Comando.h"

#include "formats/workbook/EscritorXls.h"
#include "formats/workbook/LectorXls.h"
#include "formats/workbook/VolcadoLibro.h"

#include <QStringList>

namespace {
const QString kUso = QStringLiteral("dump FILE | convert IN OUT");

int uso()
{
    errores() << "usage: kqtool xls " << kUso << '\n';
    return 2;
}

// The reader's error is printed with the path here, so callers only have to return 1.
bool Leer(const QString &ruta, TLibroCalculo &libro)
{
    QString error;
    if (TLectorXls::Leer_Fichero(ruta, libro, error))
        return true;
    errores() << "kqtool xls: " << ruta << ": " << error << '\n';
    return false;
}

int Volcar(const QStringList &args)
{
    if (args.size() != 1)
        return uso();
    TLibroCalculo libro;
    if (!Leer(args[0], libro))
        return 1;
    // Writes the text form of the whole workbook model to stdout.
    salida() << Volcar_Libro(libro);
    return 0;
}

int Convertir(const QStringList &args)
{
    if (args.size() != 2)
        return uso();
    TLibroCalculo libro;
    if (!Leer(args[0], libro))
        return 1;
    QString error;
    // Whatever output path is given is written by the XLS writer from the model read from IN; on
    // failure its error is printed with the output path.
    if (!TEscritorXls::Escribir_Fichero(libro, args[1], error)) {
        errores() << "kqtool xls: " << args[1] << ": " << error << '\n';
        return 1;
    }
    return 0;
}

// Dispatches on the subcommand word and passes the rest without it; an empty or unknown word gives
// the usage.
int Xls(const QStringList &args)
{
    if (args.isEmpty())
        return uso();
    const QString sub = args.first();
    if (sub == u"dump")
        return Volcar(args.mid(1));
    if (sub == u"convert")
        return Convertir(args.mid(1));
    return uso();
}

const RegistroComando registro({QStringLiteral("xls"), kUso, Xls});
}

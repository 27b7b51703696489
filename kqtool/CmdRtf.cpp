// kqtool rtf text FILE | convert IN OUT: documents without the editor. The
// input is RTF (by its content), HTML or plain text; the output format
// follows OUT's extension (.rtf, .htm/.html, .txt, .pdf).

#include "Comando.h"

#include "formats/rtf/ArchivoDocumento.h"

#include <QTextDocument>

namespace {
const QString kUso = QStringLiteral("text FILE | convert IN OUT");

int Uso()
{
    errores() << "usage: kqtool rtf " << kUso << '\n';
    return 2;
}

// A damaged document still gives the text that could be read; the error goes
// to stderr and the exit status says so.
bool Cargar(const QString &ruta, QTextDocument &doc, TPropiedadesDocRtf &props)
{
    QString error;
    if (Cargar_Documento(ruta, doc, props, &error))
        return true;
    errores() << "kqtool rtf: " << error << '\n' << Qt::flush;
    return false;
}

int Rtf(const QStringList &args)
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    if (args.size() == 2 && args[0] == u"text") {
        const bool ok = Cargar(args[1], doc, props);
        salida() << doc.toPlainText() << '\n' << Qt::flush;
        return ok ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == u"convert") {
        if (Formato_Por_Extension(args[2]) == TFormatoDocumento::Desconocido) {
            errores() << "kqtool rtf: unknown output format: " << args[2] << '\n';
            return 2;
        }
        if (!Cargar(args[1], doc, props))
            return 1;
        QString error;
        if (!Guardar_Documento(args[2], doc, props, &error)) {
            errores() << "kqtool rtf: " << error << '\n';
            return 1;
        }
        return 0;
    }
    return Uso();
}

const RegistroComando registro({QStringLiteral("rtf"), kUso, Rtf, true});
}

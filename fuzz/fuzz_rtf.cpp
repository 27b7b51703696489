// Fuzzes the RTF reader: any bytes as a document, read into a QTextDocument,
// written back and read again. Damage must end in an error or in the text
// that could be read, never in a crash, a hang or runaway memory.

#include "formats/rtf/EscritorRtf.h"
#include "formats/rtf/LectorRtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tam)
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    Leer_Rtf(QByteArrayView(reinterpret_cast<const char *>(datos), qsizetype(tam)), doc, props);
    // What we write must read back without error (a table cut at the cell
    // limit stays at it).
    QTextDocument otro;
    TPropiedadesDocRtf otras;
    QString error;
    if (!Leer_Rtf(Escribir_Rtf(doc, props), otro, otras, &error)
        && error != QStringLiteral("The RTF document has too many table cells"))
        std::abort();
    return 0;
}

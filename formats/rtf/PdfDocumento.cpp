/*
 * Writes a document to a PDF file through a save file, so the target is replaced only when both
 * painting and the commit succeed.
 */
#include "formats/rtf/PdfDocumento.h"

#include "formats/rtf/PaginasDocumento.h"

#include <QPdfWriter>
#include <QSaveFile>

bool Escribir_Pdf(const QString &ruta, const QTextDocument &doc, const TPropiedadesDocRtf &props, QString *error)
{
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(ruta, archivo.errorString());
        return false;
    }
    {
        // At 72 dpi a device unit is a point, so one twip is 0.05 unit. The writer's scope closes
        // before the commit.
        QPdfWriter pdf(&archivo);
        pdf.setResolution(72);
        if (!TPaginasDocumento(doc, props, pdf).Imprimir(TOpcionesImpresion(), nullptr)) {
            if (error)
                *error = QStringLiteral("Cannot write %1").arg(ruta);
            return false;
        }
    }
    if (!archivo.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(ruta, archivo.errorString());
        return false;
    }
    if (error)
        error->clear();
    return true;
}

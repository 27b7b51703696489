/*
 * Reads and writes documents as files. Loading refuses files over 1 GiB and tests the content for
 * RTF before looking at the name, so RTF data under any extension is parsed. Other content is read
 * as HTML or plain text by extension, while files named .rtf or .pdf that are not RTF are refused.
 * Saving picks the writer by extension; PDF goes to Escritor_Pdf's own writer and the rest through
 * QSaveFile. Both clear the error text on success.
 */
#include "formats/rtf/ArchivoDocumento.h"

#include "core/Cp1252.h"
#include "formats/rtf/EscritorRtf.h"
#include "formats/rtf/LectorRtf.h"
#include "formats/rtf/PdfDocumento.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

namespace {
// 1 << 30 bytes, 1 GiB; checked before the whole file is read into memory.
constexpr qint64 kTamanoMaximo = qint64(1) << 30;

// Returns false, so callers can write `return Fallo(...)`.
bool Fallo(QString *error, const QString &texto)
{
    if (error)
        *error = texto;
    return false;
}

QString Texto_Plano(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString texto = utf8(bytes);
    // UTF-8 is tried first; a single invalid sequence makes the whole file decode as Windows-1252.
    return utf8.hasError() ? Cp1252_A_Texto(bytes) : texto;
}
}

TFormatoDocumento Formato_Por_Extension(const QString &ruta)
{
    const QString ext = QFileInfo(ruta).suffix().toLower();
    if (ext == u"rtf")
        return TFormatoDocumento::Rtf;
    if (ext == u"htm" || ext == u"html")
        return TFormatoDocumento::Html;
    if (ext == u"txt" || ext == u"text")
        return TFormatoDocumento::Texto;
    if (ext == u"pdf")
        return TFormatoDocumento::Pdf;
    return TFormatoDocumento::Desconocido;
}

bool Cargar_Documento(const QString &ruta, QTextDocument &doc, TPropiedadesDocRtf &props, QString *error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return Fallo(error, QStringLiteral("Cannot open %1: %2").arg(ruta, f.errorString()));
    if (f.size() > kTamanoMaximo)
        return Fallo(error, QStringLiteral("The document %1 is too large").arg(ruta));
    const QByteArray bytes = f.readAll();
    if (Es_Rtf(bytes))
        return Leer_Rtf(bytes, doc, props, error);
    // Only RTF carries document properties, so every other format starts with default ones.
    props = TPropiedadesDocRtf();
    switch (Formato_Por_Extension(ruta)) {
    case TFormatoDocumento::Rtf: return Fallo(error, QStringLiteral("Not an RTF document"));
    case TFormatoDocumento::Pdf: return Fallo(error, QStringLiteral("PDF documents cannot be opened: %1").arg(ruta));
    case TFormatoDocumento::Html: {
        // The encoding comes from the HTML's byte-order mark or charset declaration, falling back
        // to UTF-8.
        QStringDecoder decodificador(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
        doc.clear();
        // The trailing slash makes relative image paths resolve inside the file's folder rather
        // than next to it.
        doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(ruta).absolutePath() + u'/'));
        doc.setHtml(decodificador(bytes));
        break;
    }
    default:
        doc.clear();
        doc.setPlainText(Texto_Plano(bytes));
        break;
    }
    if (error)
        error->clear();
    return true;
}

bool Guardar_Documento(const QString &ruta, const QTextDocument &doc, const TPropiedadesDocRtf &props, QString *error)
{
    QByteArray datos;
    switch (Formato_Por_Extension(ruta)) {
    case TFormatoDocumento::Rtf: datos = Escribir_Rtf(doc, props); break;
    case TFormatoDocumento::Html: datos = doc.toHtml().toUtf8(); break;
    case TFormatoDocumento::Texto: datos = doc.toPlainText().toUtf8(); break;
    case TFormatoDocumento::Pdf: return Escribir_Pdf(ruta, doc, props, error);
    case TFormatoDocumento::Desconocido:
        return Fallo(error, QStringLiteral("Unknown document format: %1").arg(ruta));
    }
    QSaveFile f(ruta);
    // QSaveFile writes to a separate file that only commit() puts in place, so a short write or
    // failed commit leaves any existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        return Fallo(error, QStringLiteral("Cannot write %1: %2").arg(ruta, f.errorString()));
    if (error)
        error->clear();
    return true;
}

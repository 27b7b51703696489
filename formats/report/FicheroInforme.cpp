/*
 * Stores a report as a 20-byte header (signature, version, a zero reserved word, body length,
 * CRC-32 of the body) followed by a QDataStream body: the title, the page layout, and per page its
 * elements. Codificar writes the body first so the header can carry its length and checksum.
 * Decodificar checks signature, version, length and CRC before parsing, then reads through TLector
 * so no stored count or length can ask for more bytes than remain, and rejects any trailing byte.
 * Grabar and Cargar wrap these with file access and messages.
 */
#include "formats/report/FicheroInforme.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <zlib.h>

#include <cmath>

namespace {

constexpr char kFirma[8] = {'K', 'Q', 'R', 'E', 'P', 'O', 'R', 'T'};
// 8 + 2 + 2 + 4 + 4 bytes; the body starts at this offset.
constexpr int kCabecera = 20;  // signature, version, reserved, length, CRC-32
// The fewest bytes an element takes: kinds, line, rectangle, three empty
// texts, alignment, picture length.
constexpr qint64 kMinimoElemento = 1 + 1 + 4 + 32 + 4 + 4 + 4 + 4;
// A page's smallest form is its element count alone.
constexpr qint64 kMinimoPagina = 4;

quint32 Crc(const QByteArray &datos)
{
    return quint32(crc32(0L, reinterpret_cast<const Bytef *>(datos.constData()), uInt(datos.size())));
}

void Escribir_Bytes(QDataStream &salida, const QByteArray &bytes)
{
    salida << quint32(bytes.size());
    salida.writeRawData(bytes.constData(), int(bytes.size()));
}

QByteArray Png(const QImage &imagen)
{
    QByteArray png;
    if (imagen.isNull())
        return png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return png;
}

// Reads with every length checked against what is left, so a damaged
// count never leads to a large allocation.
class TLector {
public:
    explicit TLector(QDataStream &entrada) : entrada_(entrada) {}

    bool Bien() const { return entrada_.status() == QDataStream::Ok; }
    qint64 Quedan() const { return entrada_.device()->bytesAvailable(); }
    QByteArray Bytes()
    {
        quint32 longitud = 0;
        entrada_ >> longitud;
        // A length greater than the bytes left marks the stream corrupt and returns empty data, so
        // later reads through Bien all fail together.
        if (!Bien() || longitud > Quedan()) {
            entrada_.setStatus(QDataStream::ReadCorruptData);
            return {};
        }
        QByteArray bytes(qsizetype(longitud), Qt::Uninitialized);
        entrada_.readRawData(bytes.data(), int(longitud));
        return bytes;
    }
    QString Texto() { return QString::fromUtf8(Bytes()); }
    // A count of items of at least `minimo` bytes each.
    quint32 Cuenta(qint64 minimo)
    {
        quint32 cuenta = 0;
        entrada_ >> cuenta;
        // With 100 bytes left, a claimed 1000 pages of at least 4 bytes needs 4000 and is refused;
        // a refused count reads as 0, so loops over it do nothing.
        if (Bien() && qint64(cuenta) * minimo > Quedan())
            entrada_.setStatus(QDataStream::ReadCorruptData);
        return Bien() ? cuenta : 0;
    }

private:
    QDataStream &entrada_;
};

bool Finito(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

bool Leer_Elemento(QDataStream &entrada, TLector &lector, TElementoInforme &e)
{
    quint8 tipo = 0, banda = 0;
    qint32 fila = 0, alineacion = 0;
    entrada >> tipo >> banda >> fila >> e.Marco;
    e.Texto = lector.Texto();
    const QString fuente = lector.Texto();
    entrada >> alineacion;
    const QByteArray png = lector.Bytes();
    // Every field is read before any check, keeping the stream in step; then the kinds must fall
    // inside their enums and the rectangle must have no infinity or NaN.
    if (!lector.Bien() || tipo > quint8(TTipoElemento::Imagen) || banda > kUltimaBanda || !Finito(e.Marco))
        return false;
    // An empty font string leaves the default font in place.
    if (!fuente.isEmpty() && !e.Fuente.fromString(fuente))
        return false;
    e.Tipo = TTipoElemento(tipo);
    e.Banda = TBandaInforme(banda);
    e.Fila = fila;
    e.Alineacion = alineacion;
    // The PNG bytes are decoded only for picture elements; for any other kind they are read and
    // dropped.
    if (e.Tipo == TTipoElemento::Imagen && !e.Imagen.loadFromData(png, "PNG"))
        return false;
    return true;
}

bool Leer_Formato(QDataStream &entrada, TLector &lector, QPageLayout &formato)
{
    qint32 id = 0;
    double ancho = 0, alto = 0, izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
    quint8 orientacion = 0;
    entrada >> id >> ancho >> alto >> orientacion >> izquierda >> arriba >> derecha >> abajo;
    // Paper sides must lie in (0, 10000] mm and the margins must leave positive room both ways,
    // for example left 20 plus right 20 against a width of 210.
    const bool medidas = ancho > 0 && alto > 0 && ancho <= 10000 && alto <= 10000 && izquierda >= 0 && arriba >= 0
                      && derecha >= 0 && abajo >= 0 && izquierda + derecha < ancho && arriba + abajo < alto;
    if (!lector.Bien() || !medidas || orientacion > QPageLayout::Landscape)
        return false;
    // A stored id outside the known range, or the custom id, is rebuilt from the stored
    // millimetres; any other id uses the standard size.
    const QPageSize tamano = id > QPageSize::Custom || id < 0 || id == QPageSize::Custom
                                 ? QPageSize(QSizeF(ancho, alto), QPageSize::Millimeter)
                                 : QPageSize(QPageSize::PageSizeId(id));
    formato = QPageLayout(tamano, QPageLayout::Orientation(orientacion), QMarginsF(izquierda, arriba, derecha, abajo),
                          QPageLayout::Millimeter);
    return true;
}

} // namespace

QByteArray TFicheroInforme::Codificar(const TInforme &informe)
{
    QByteArray cuerpo;
    QDataStream salida(&cuerpo, QIODevice::WriteOnly);
    salida.setVersion(QDataStream::Qt_6_4);
    salida.setFloatingPointPrecision(QDataStream::DoublePrecision);
    Escribir_Bytes(salida, informe.Titulo.toUtf8());
    const QSizeF papel = informe.Formato.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margenes = informe.Formato.margins(QPageLayout::Millimeter);
    salida << qint32(informe.Formato.pageSize().id()) << papel.width() << papel.height()
           << quint8(informe.Formato.orientation()) << margenes.left() << margenes.top() << margenes.right()
           << margenes.bottom();
    salida << quint32(informe.Paginas.size());
    for (const TPaginaInforme &pagina : informe.Paginas) {
        salida << quint32(pagina.Elementos.size());
        for (const TElementoInforme &e : pagina.Elementos) {
            salida << quint8(e.Tipo) << quint8(e.Banda) << qint32(e.Fila) << e.Marco;
            Escribir_Bytes(salida, e.Texto.toUtf8());
            Escribir_Bytes(salida, e.Fuente.toString().toUtf8());
            salida << qint32(e.Alineacion);
            Escribir_Bytes(salida, e.Tipo == TTipoElemento::Imagen ? Png(e.Imagen) : QByteArray());
        }
    }

    // The header is appended behind the signature with the stream's default settings, version then
    // the reserved zero, length and CRC of the finished body.
    QByteArray datos(kFirma, sizeof kFirma);
    QDataStream cabecera(&datos, QIODevice::Append);
    cabecera << kVersion << quint16(0) << quint32(cuerpo.size()) << Crc(cuerpo);
    return datos + cuerpo;
}

std::optional<TInforme> TFicheroInforme::Decodificar(const QByteArray &datos, QString *error)
{
    auto fallo = [error](const QString &texto) {
        if (error)
            *error = texto;
        return std::optional<TInforme>();
    };
    // Anything shorter than a full header, or without the signature, is refused before any field
    // is read.
    if (datos.size() < kCabecera || !datos.startsWith(QByteArray(kFirma, sizeof kFirma)))
        return fallo(QStringLiteral("This is not a report file"));
    // The remaining 12 header bytes hold version, reserved word, length and CRC.
    QDataStream cabecera(datos.mid(sizeof kFirma, kCabecera - sizeof kFirma));
    quint16 version = 0, reservado = 0;
    quint32 longitud = 0, crc = 0;
    cabecera >> version >> reservado >> longitud >> crc;
    // Version 0 and versions above kVersion are refused; the reserved word is not checked.
    if (version > kVersion || version == 0)
        return fallo(QStringLiteral("The report file has a version this program does not read (%1)").arg(version));
    const QByteArray cuerpo = datos.mid(kCabecera);
    // The body must be exactly the stored length and match its CRC, so truncation, padding and
    // damaged bytes all stop here before parsing.
    if (cuerpo.size() != qsizetype(longitud) || Crc(cuerpo) != crc)
        return fallo(QStringLiteral("The report file is damaged"));

    QDataStream entrada(cuerpo);
    entrada.setVersion(QDataStream::Qt_6_4);
    entrada.setFloatingPointPrecision(QDataStream::DoublePrecision);
    TLector lector(entrada);
    TInforme informe;
    informe.Titulo = lector.Texto();
    bool bien = Leer_Formato(entrada, lector, informe.Formato);
    const quint32 paginas = bien ? lector.Cuenta(kMinimoPagina) : 0;
    for (quint32 p = 0; bien && p < paginas; ++p) {
        TPaginaInforme pagina;
        const quint32 elementos = lector.Cuenta(kMinimoElemento);
        for (quint32 i = 0; bien && i < elementos; ++i) {
            TElementoInforme e;
            bien = Leer_Elemento(entrada, lector, e);
            // A failed element is still appended, but the loop stops and the whole result is
            // refused below.
            pagina.Elementos.append(e);
        }
        // Catches a refused element count, which Cuenta reports only through the stream status.
        bien = bien && lector.Bien();
        informe.Paginas.append(pagina);
    }
    // Bytes left after the last page also count as damage.
    if (!bien || !lector.Bien() || !entrada.atEnd())
        return fallo(QStringLiteral("The report file is damaged"));
    return informe;
}

bool TFicheroInforme::Grabar(const TInforme &informe, const QString &fichero, QString *error)
{
    QSaveFile salida(fichero);
    if (salida.open(QIODevice::WriteOnly) && salida.write(Codificar(informe)) >= 0 && salida.commit())
        return true;
    if (error)
        *error = QStringLiteral("The file \"%1\" could not be written: %2").arg(fichero, salida.errorString());
    return false;
}

std::optional<TInforme> TFicheroInforme::Cargar(const QString &fichero, QString *error)
{
    QFile entrada(fichero);
    if (!entrada.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("This file can not be loaded: \"%1\"").arg(fichero);
        return std::nullopt;
    }
    QString motivo;
    auto informe = Decodificar(entrada.readAll(), &motivo);
    if (!informe && error)
        *error = QStringLiteral("This file can not be loaded: \"%1\"\r%2").arg(fichero, motivo);
    return informe;
}

/*
 * Decodes RTF text bytes by Windows code page. An RTF \fcharset number is looked up in a fixed
 * table to get a code page. The code page is mapped to an iconv encoding name, and Convertir runs
 * iconv into UTF-16LE. Code page 1252, zero or negative values, and code pages iconv cannot open
 * all go through the built-in Windows-1252 decoder.
 */
#include "formats/rtf/CodigosPagina.h"

#include "core/Cp1252.h"

#include <QByteArray>

#include <iconv.h>

#include <cerrno>
#include <utility>

int Codigo_Pagina_De_Charset(int charset)
{
    static const std::pair<int, int> tabla[] = {
        {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
        {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},
    };
    for (const auto &[cs, cp] : tabla) {
        if (cs == charset)
            return cp;
    }
    // A charset not in the table gives 0, which Decodificar_Codigo_Pagina decodes as Windows-1252.
    return 0;
}

namespace {
QByteArray Nombre_Iconv(int codigoPagina)
{
    switch (codigoPagina) {
    case 10000: return "MACINTOSH";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 1361: return "JOHAB";
    case 65001: return "UTF-8";
    // Other code pages are named "CP" plus their number, so 1251 becomes "CP1251".
    default: return "CP" + QByteArray::number(codigoPagina);
    }
}

// Converts with iconv; bytes it cannot convert become U+FFFD, one each.
bool Convertir(const QByteArray &nombre, QByteArrayView bytes, QString &texto)
{
    iconv_t cd = iconv_open("UTF-16LE", nombre.constData());
    if (cd == iconv_t(-1))
        return false;
    // Room for four output bytes per input byte, plus a margin.
    QByteArray salida(bytes.size() * 4 + 8, Qt::Uninitialized);
    char *entrada = const_cast<char *>(bytes.data());
    size_t quedan = size_t(bytes.size());
    char *destino = salida.data();
    size_t libre = size_t(salida.size());
    while (quedan > 0) {
        // A successful call has consumed all the input.
        if (iconv(cd, &entrada, &quedan, &destino, &libre) != size_t(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen: four bytes per input byte always fit
        // An invalid or incomplete sequence: one replacement for its first byte.
        ++entrada;
        --quedan;
        if (libre >= 2) {
            *destino++ = char(0xFD);
            *destino++ = char(0xFF);
            libre -= 2;
        }
    }
    iconv_close(cd);
    // The number of UTF-16 units is the output bytes written divided by two.
    texto = QString::fromUtf16(reinterpret_cast<const char16_t *>(salida.constData()), (destino - salida.constData()) / 2);
    return true;
}
}

QString Decodificar_Codigo_Pagina(int codigoPagina, QByteArrayView bytes)
{
    if (codigoPagina == 1252 || codigoPagina <= 0)
        return Cp1252_A_Texto(bytes);
    QString texto;
    if (Convertir(Nombre_Iconv(codigoPagina), bytes, texto))
        return texto;
    return Cp1252_A_Texto(bytes);
}

/*
 * Reads one data section; its 4-byte signature picks the EC2 or the ECS reader. Each reader passes
 * decoded pieces to the receiver, or seeks past them when there is none. EC2 is a run of chunks,
 * each led by a signed length and ended by 0. ECS starts with the byte count of all its blocks,
 * and each block is led by its own size.
 */
#include "formats/archive/SeccionDatos.h"

#include "formats/archive/Lzrw1kh.h"
#include "formats/archive/TrozosZlib.h"

#include <QtEndian>

#include <limits>

namespace {
using R = TResultadoSeccion;

bool queda(QIODevice &f, qint64 n)
{
    // Compared against the bytes left in the device, so a seek or read never goes past its end.
    return n <= f.size() - f.pos();
}

bool saltar(QIODevice &f, qint64 n)
{
    return queda(f, n) && f.seek(f.pos() + n);
}

R leer_ec2(QIODevice &f, TTrozosZlib &zlib, const TReceptorSeccion *receptor)
{
    char entrada[kTamTrozo];
    char salida[kTamTrozo];
    for (;;) {
        qint32 n;
        if (!Leer_Entero(f, n))
            return R::Danada;
        if (n == 0)
            return R::Bien;
        // The minimum has no positive counterpart, so qAbs could not take it.
        if (n == std::numeric_limits<qint32>::min() || qAbs(n) > kTamTrozo)
            return R::Danada;
        const int tam = qAbs(n);
        if (!receptor) {
            if (!saltar(f, tam))
                return R::Danada;
            continue;
        }
        if (!Leer_Exacto(f, entrada, tam))
            return R::Danada;
        const char *datos = entrada;
        int tamDatos = tam;
        // A positive length is a zlib stream; a negative one is stored as-is, so -100 means 100
        // raw bytes.
        if (n > 0) {
            tamDatos = zlib.Descomprimir(entrada, tam, salida);
            // Bytes after the stream's end mark the file as damaged, while a stream that does not
            // inflate is a compression error.
            if (tamDatos == TTrozosZlib::kBytesSobrantes)
                return R::Danada;
            if (tamDatos < 0)
                return R::Compresion;
            datos = salida;
        }
        if (!(*receptor)(datos, tamDatos))
            return R::Detenida;
    }
}

R leer_ecs(QIODevice &f, const TReceptorSeccion *receptor)
{
    qint32 resto;
    if (!Leer_Entero(f, resto) || resto < 0 || !queda(f, resto))
        return R::Danada;
    QByteArray bloque, salida;
    while (resto > 0) {
        qint32 s;
        // Each block and its 4-byte size must fit in what the total still counts; with resto 104,
        // blocks of up to 100 bytes pass.
        if (!Leer_Entero(f, s) || s <= 0 || s > kMaxBloqueLzrw || s > resto - 4)
            return R::Danada;
        resto -= s + 4;
        if (!receptor) {
            if (!saltar(f, s))
                return R::Danada;
            continue;
        }
        bloque.resize(s);
        if (!Leer_Exacto(f, bloque.data(), s) || !Descomprimir_Lzrw1kh(bloque, salida))
            return R::Danada;
        if (!(*receptor)(salida.constData(), int(salida.size())))
            return R::Detenida;
    }
    return R::Bien;
}
}

bool Leer_Entero(QIODevice &f, qint32 &valor)
{
    char b[4];
    if (!Leer_Exacto(f, b, 4))
        return false;
    valor = qFromLittleEndian<qint32>(b);
    return true;
}

bool Escribir_Entero(QIODevice &f, qint32 valor)
{
    char b[4];
    qToLittleEndian<qint32>(valor, b);
    return f.write(b, 4) == 4;
}

bool Leer_Exacto(QIODevice &f, char *datos, qint64 n)
{
    return f.read(datos, n) == n;
}

TResultadoSeccion Leer_Seccion(QIODevice &f, TTrozosZlib &zlib, const TReceptorSeccion *receptor)
{
    char firma[4];
    // The fourth byte must be 0 so the signature compares as a terminated string.
    if (!Leer_Exacto(f, firma, 4) || firma[3] != 0)
        return R::Danada;
    if (qstrcmp(firma, "EC2") == 0)
        return leer_ec2(f, zlib, receptor);
    if (qstrcmp(firma, "ECS") == 0)
        return leer_ecs(f, receptor);
    return R::Danada;
}

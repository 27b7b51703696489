/*
 * Splits RTF bytes into tokens: group braces, text runs, control words with an optional signed
 * parameter, control symbols, \'hh hex bytes and \bin binary data. Siguiente dispatches on the
 * current byte and hands backslashes to Leer_Control, which hands \bin to Leer_Binario. Only pos_
 * changes between calls.
 */
#include "formats/rtf/TokenizadorRtf.h"

#include <limits>

namespace {
bool Es_Letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Es_Digito(char c) { return c >= '0' && c <= '9'; }

int Valor_Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

TTokenizadorRtf::TToken TTokenizadorRtf::Siguiente()
{
    TToken t;
    while (pos_ < datos_.size()) {
        const char c = datos_[pos_];
        if (c == '{') {
            ++pos_;
            t.tipo = AbreGrupo;
            return t;
        }
        if (c == '}') {
            ++pos_;
            t.tipo = CierraGrupo;
            return t;
        }
        if (c == '\\')
            return Leer_Control();
        // Line ends and NUL bytes carry no text in RTF and are skipped. A text run stops at any of
        // them.
        if (c == '\r' || c == '\n' || c == '\0') {
            ++pos_;
            continue;
        }
        const qsizetype inicio = pos_;
        while (pos_ < datos_.size()) {
            const char d = datos_[pos_];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' || d == '\0')
                break;
            ++pos_;
        }
        t.tipo = Texto;
        t.texto = datos_.sliced(inicio, pos_ - inicio).toByteArray();
        return t;
    }
    return t;
}

TTokenizadorRtf::TToken TTokenizadorRtf::Leer_Control()
{
    TToken t;
    ++pos_; // the backslash
    if (pos_ >= datos_.size()) {
        t.tipo = Fin;
        return t;
    }
    const char c = datos_[pos_];
    if (!Es_Letra(c)) {
        ++pos_;
        if (c == '\'') {
            const int alto = pos_ < datos_.size() ? Valor_Hex(datos_[pos_]) : -1;
            const int bajo = pos_ + 1 < datos_.size() ? Valor_Hex(datos_[pos_ + 1]) : -1;
            if (alto < 0 || bajo < 0) {
                // A damaged escape: dropped, the following bytes read as text.
                t.tipo = Simbolo;
                t.palabra = "'";
                return t;
            }
            pos_ += 2;
            t.tipo = Hex;
            // Two hex digits make one byte: \'e9 gives 0xE9.
            t.texto = QByteArray(1, char(alto * 16 + bajo));
            return t;
        }
        if (c == '\r' || c == '\n') {
            t.tipo = Palabra; // a backslash before a line end is a paragraph mark
            t.palabra = "par";
            return t;
        }
        t.tipo = Simbolo;
        t.palabra = QByteArray(1, c);
        return t;
    }
    const qsizetype inicio = pos_;
    while (pos_ < datos_.size() && Es_Letra(datos_[pos_]))
        ++pos_;
    t.tipo = Palabra;
    // The name is cut to 32 bytes, but every letter is consumed.
    t.palabra = datos_.sliced(inicio, qMin<qsizetype>(pos_ - inicio, 32)).toByteArray();
    bool negativo = false;
    // A minus counts only when a digit follows it.
    if (pos_ < datos_.size() && datos_[pos_] == '-' && pos_ + 1 < datos_.size() && Es_Digito(datos_[pos_ + 1])) {
        negativo = true;
        ++pos_;
    }
    qint64 valor = 0;
    while (pos_ < datos_.size() && Es_Digito(datos_[pos_])) {
        t.conParametro = true;
        // Accumulation stops once the value passes INT_MAX and the result is then clamped, so
        // "\fs99999999999" gives 2147483647. Digits still consumed keep the token in step.
        if (valor < std::numeric_limits<int>::max())
            valor = valor * 10 + (datos_[pos_] - '0');
        ++pos_;
    }
    valor = qMin<qint64>(valor, std::numeric_limits<int>::max());
    t.parametro = int(negativo ? -valor : valor);
    if (pos_ < datos_.size() && datos_[pos_] == ' ')
        ++pos_; // the delimiting space belongs to the control word
    if (t.palabra == "bin" && t.conParametro) {
        t.tipo = Binario;
        t.texto = Leer_Binario(t.parametro);
    }
    return t;
}

QByteArray TTokenizadorRtf::Leer_Binario(qint64 n)
{
    // The length is clamped to the bytes that remain, and a negative count reads nothing.
    const qsizetype tam = qsizetype(qBound<qint64>(0, n, datos_.size() - pos_));
    QByteArray b = datos_.sliced(pos_, tam).toByteArray();
    pos_ += tam;
    return b;
}

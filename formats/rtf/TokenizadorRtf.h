#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Splits RTF bytes into groups, control words, control symbols and text.
// Every token consumes at least one byte, so reading always ends; numbers are
// clamped to 32 bits and control words to 32 letters.
class TTokenizadorRtf {
public:
    enum TTipo { Fin, AbreGrupo, CierraGrupo, Palabra, Simbolo, Hex, Texto, Binario };
    struct TToken {
        TTipo tipo = Fin;
        QByteArray palabra;   // control word, or the symbol character
        int parametro = 0;
        bool conParametro = false;
        QByteArray texto;     // text bytes, a \'hh byte, or \bin data
    };

    explicit TTokenizadorRtf(QByteArrayView datos) : datos_(datos) {}

    TToken Siguiente();
    // What follows the last token read.
    QByteArrayView Resto() const { return datos_.sliced(pos_); }

private:
    QByteArray Leer_Binario(qint64 n);
    TToken Leer_Control();
    QByteArrayView datos_;
    qsizetype pos_ = 0;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A damaged binary workbook; thrown inside the reader only and turned into
// an error text at its entry point.
struct TErrorBiff {
    QString texto;
};

// Little-endian writing of record bodies.
class TBytesBiff {
public:
    TBytesBiff &u8(int v);
    TBytesBiff &u16(int v);
    TBytesBiff &u32(quint32 v);
    TBytesBiff &f64(double v);
    TBytesBiff &bytes(const QByteArray &b);
    // A string with a 8- or 16-bit character count, then the option byte
    // and the characters (compressed when they all fit in Latin-1).
    TBytesBiff &cadena8(const QString &s);
    TBytesBiff &cadena16(const QString &s);
    const QByteArray &datos() const { return b_; }
    qsizetype size() const { return b_.size(); }

private:
    QByteArray b_;
};

// Bounds-checked little-endian reading of a record body. `cortes` are the
// offsets where CONTINUE records began: strings that cross one restart
// with a new option byte.
class TCursorBiff {
public:
    TCursorBiff(const QByteArray &datos, const QList<int> &cortes = {}) : d_(datos), cortes_(cortes) {}
    int u8();
    int u16();
    qint16 s16() { return qint16(u16()); }
    quint32 u32();
    double f64();
    void saltar(qsizetype n);
    QByteArray bytes(qsizetype n);
    // The characters of a string whose count was read already (the option
    // byte comes next).
    QString cadena(int cch);
    QString cadena8() { return cadena(u8()); }
    QString cadena16() { return cadena(u16()); }
    qsizetype pos() const { return p_; }
    qsizetype quedan() const { return d_.size() - p_; }

private:
    const QByteArray &d_;
    QList<int> cortes_;
    qsizetype p_ = 0;
    void necesito(qsizetype n) const;
};

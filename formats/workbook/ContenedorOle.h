#pragma once

#include <QByteArray>
#include <QString>

// The compound-file (OLE2) container of binary workbooks: the "Workbook"
// stream in and out. The container code and libgsf live in the module
// kq_formats_ole, loaded on first use.
class TContenedorOle {
public:
    // The workbook stream of an OLE2 file; false with a reason otherwise.
    static bool Leer_Flujo(const QByteArray &fichero, QByteArray &flujo, QString &error);
    // An OLE2 file holding `flujo` as its "Workbook" stream.
    static bool Escribir(const QByteArray &flujo, QByteArray &fichero, QString &error);

    // What the module exports: kq_ole_leer_flujo and kq_ole_escribir, both
    // with the shape of FuncionOle.
    static constexpr char FirmaModulo[] = "kq_formats_ole: ContenedorOle 1";
    using FuncionOle = bool (*)(const QByteArray &entrada, QByteArray &salida, QString &error);
};

#pragma once

#include <QByteArray>
#include <QString>

// The compound-file (OLE2) container of binary workbooks, through libgsf:
// the "Workbook" stream in and out.
class TContenedorOle {
public:
    // The workbook stream of an OLE2 file; false with a reason otherwise.
    static bool Leer_Flujo(const QByteArray &fichero, QByteArray &flujo, QString &error);
    // An OLE2 file holding `flujo` as its "Workbook" stream.
    static bool Escribir(const QByteArray &flujo, QByteArray &fichero, QString &error);
};

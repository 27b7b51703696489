#pragma once
// A record's workbook: the Excel 97-2003 bytes the spreadsheet editor loads
// and saves. TAlmacenHojaCalc is what the editor needs; THojaCalcRegistro keeps
// the workbook in its `BdBlobs` row (TipoBlob 2, the module, the record's Id,
// an empty name). Photo records (module 3) live in BdPpal, so their rows are
// kept under the diary (module 2).

#include <QByteArray>
#include <QString>

class Dataset;

class TAlmacenHojaCalc {
public:
    virtual ~TAlmacenHojaCalc() = default;
    // The stored bytes; false when the record has no workbook. Database
    // errors are thrown.
    virtual bool Leer(QByteArray &libro) = 0;
    // Stores the bytes: a new row when `anadir`, else the row read before (a
    // new one when it has gone). On failure the row's edit is cancelled and
    // the error thrown.
    virtual void Grabar(const QByteArray &libro, bool anadir) = 0;
};

class THojaCalcRegistro : public TAlmacenHojaCalc {
public:
    static constexpr int kTipoHojaCalc = 2;

    // `blobs` is the open BdBlobs table; `funcion` the record's module.
    THojaCalcRegistro(Dataset &blobs, int funcion, qint64 registro, const QString &nombre = {});

    bool Leer(QByteArray &libro) override;
    void Grabar(const QByteArray &libro, bool anadir) override;
    // Deletes the record's workbook row; false when it has none. Database
    // errors are thrown.
    bool Eliminar();

    static int Funcion_Blobs(int funcion) { return funcion == 3 ? 2 : funcion; }
    // Whether the record has a workbook row.
    static bool Tiene_Hoja(Dataset &blobs, int funcion, qint64 registro);

private:
    bool Localizar();

    Dataset &blobs_;
    int funcion_;
    qint64 registro_;
    QString nombre_;
};

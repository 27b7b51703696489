#pragma once

#include "engine/DefTabla.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class Dataset;

// One field of a dataset: a stored column, a calculated field filled by the
// dataset's OnCalcFields, or a lookup (key field -> table -> result field).
// Values are read and written through the dataset's current record.
class Campo {
public:
    enum class Clase { Datos, Calculado, Lookup };

    Campo(Dataset *dataset, const QString &nombre, TipoCampo tipo, int tamano = 0);

    QString Nombre() const { return nombre_; }
    TipoCampo Tipo() const { return tipo_; }
    int Tamano() const { return tamano_; }
    Clase Clase_Campo() const { return clase_; }
    int Indice() const { return indice_; }
    Dataset *Dataset_Campo() const { return dataset_; }

    QString Etiqueta() const { return etiqueta_.isEmpty() ? nombre_ : etiqueta_; }
    QString EtiquetaPropia() const { return etiqueta_; }
    void Poner_Etiqueta(const QString &etiqueta) { etiqueta_ = etiqueta; }
    bool Visible = true;
    bool Requerido = false;
    bool SoloLectura = false;
    int Ancho = 0; // display width in characters, 0 = from the size

    void Poner_Calculado();
    void Poner_Lookup(const QString &campoClave, const QString &tablaLookup,
                      const QString &campoClaveLookup, const QString &campoResultado);
    QString CampoClave() const { return campoClave_; }
    QString TablaLookup() const { return tablaLookup_; }
    QString CampoClaveLookup() const { return campoClaveLookup_; }
    QString CampoResultado() const { return campoResultado_; }

    // Value of the current record (null when there is none).
    QVariant Valor() const;
    bool Es_Nulo() const;
    QString Texto() const;
    qint64 Entero() const;
    double Real() const;
    bool Booleano() const;
    QDateTime FechaHora() const;
    QDate Fecha() const;
    QByteArray Bytes() const;

    // Writes the current record; allowed in edit and insert state, and for
    // calculated fields while the dataset calculates. A string longer than a
    // stored field is refused (ErrorEscritura), never cut.
    void Poner(const QVariant &valor);
    void Poner_Nulo() { Poner(QVariant()); }

    // Brings a raw value of either back end to this field's kind.
    QVariant Normalizar(const QVariant &valor) const;

private:
    friend class Dataset;
    Dataset *dataset_;
    QString nombre_;
    TipoCampo tipo_;
    int tamano_;
    QString etiqueta_;
    Clase clase_ = Clase::Datos;
    int indice_ = -1;
    QString campoClave_, tablaLookup_, campoClaveLookup_, campoResultado_;
};

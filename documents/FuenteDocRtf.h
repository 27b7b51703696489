#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The record side of the document editor: the record whose memo field holds
// the document. The record modules implement it over their data source.
class TFuenteDocRtf {
public:
    virtual ~TFuenteDocRtf() = default;

    // The data set is in edit or insert state.
    virtual bool Editando() const = 0;
    // Commits the pending control edits to the current record.
    virtual void Actualizar_Registro() = 0;
    // The field's bytes; nullopt when it is null.
    virtual std::optional<QByteArray> Leer_Campo(const QString &campo) const = 0;
    virtual void Escribir_Campo(const QString &campo, const QByteArray &datos) = 0;
    // Posts the record.
    virtual void Grabar() = 0;
    // The module's display name and the record's descriptive value, for the
    // window's title; may throw.
    virtual QString Nombre_Modulo() const = 0;
    virtual QString Valor_Descriptivo() const = 0;
};

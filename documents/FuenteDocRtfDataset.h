#pragma once

#include "documents/FuenteDocRtf.h"

class Dataset;

// The document of a dataset's current record, kept in one of its memo or
// blob fields. Memo text is stored as UTF-8; RTF itself is 7-bit.
class TFuenteDocRtfDataset : public TFuenteDocRtf {
public:
    // `modulo`: the module's display name; `campoDescriptivo`: the field that
    // names the record in the window's title.
    TFuenteDocRtfDataset(Dataset &dataset, const QString &modulo,
                         const QString &campoDescriptivo = QStringLiteral("sNombre"));

    bool Editando() const override;
    // No data-aware control holds edits of its own: the record is current.
    void Actualizar_Registro() override {}
    std::optional<QByteArray> Leer_Campo(const QString &campo) const override;
    void Escribir_Campo(const QString &campo, const QByteArray &datos) override;
    void Grabar() override;
    QString Nombre_Modulo() const override { return modulo_; }
    QString Valor_Descriptivo() const override;

private:
    Dataset &dataset_;
    QString modulo_;
    QString campoDescriptivo_;
};

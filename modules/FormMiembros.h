#pragma once

#include "data/ConsultaMiembros.h"
#include "modules/FormModuloFiltros.h"

#include <memory>

class QComboBox;
class TDelegadoMiniatura;
class TFormEditarMiembro;

// The members module window: the members of QryMiembros in a grid view read
// in windows as it scrolls (header sort, names without regard to case,
// grouping, footer, the grid menu and layouts), with the time elapsed since
// each one's date and the thumbnail of the picture, the group, year and name
// filters, and the record commands answered with the member editor.
class TFormMiembros : public TFormModuloFiltros {
    Q_OBJECT

public:
    TFormMiembros(QWidget *owner, TFormModuloDatos *datos);
    ~TFormMiembros() override;

    TFiltrosMiembros Filtros() const;
    TVistaTabla *Vista() const { return Vista_Tabla(); }
    TFormEditarMiembro *Editor() const { return editor_.get(); }

protected:
    void Al_Mostrar() override;
    void Al_Cerrar() override;
    QString Filtro_Modulo() const override;
    QString Sql_Modulo() const override;
    QString Sql_Query() const override;
    TBytes<TParamVentanaModulo::Tamano> &Region_Parametros() const override;
    void Crear_Vista() override;
    bool Hay_Editor() const override { return bool(editor_); }
    void Abrir_Editor_Registro(int modo, bool copia) override;

private:
    // The picture column, wherever the layout puts it, shows thumbnails.
    void Poner_Miniaturas();

    std::unique_ptr<TFormEditarMiembro> editor_;
    QComboBox *luGrupo_ = nullptr, *cbFiltroAnio_ = nullptr;
    TDelegadoMiniatura *miniaturas_ = nullptr;
};

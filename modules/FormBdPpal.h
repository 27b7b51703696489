#pragma once

#include "data/ConsultaBdPpal.h"
#include "modules/FormModuloFiltros.h"

#include <memory>

class QComboBox;
class TFormEditarBdPpal;

// The diary module window: the entries of QryPpal in a grid view that reads
// its rows in windows as it scrolls (header sort, grouping, footer with the
// sum of the amounts, the grid menu and layouts), the four module filters,
// and the record commands answered with the entry editor.
class TFormBdPpal : public TFormModuloFiltros {
    Q_OBJECT

public:
    TFormBdPpal(QWidget *owner, TFormModuloDatos *datos);
    ~TFormBdPpal() override;

    TFiltrosModulo Filtros() const;
    TVistaTabla *Vista() const { return Vista_Tabla(); }
    TFormEditarBdPpal *Editor() const { return editor_.get(); }

    void Atender_Comando(int comando, qint64 p1, qint64 p2) override;
    TImagenModulo Imagen_Modulo() const override;

protected:
    void Al_Mostrar() override;
    void Al_Cerrar() override;
    QString Etiqueta_Campo_Nombre() const override;
    bool Atiende(int comando, qint64 p1) const override;
    QString Filtro_Modulo() const override;
    QString Sql_Modulo() const override;
    TBytes<TParamVentanaModulo::Tamano> &Region_Parametros() const override;
    void Crear_Vista() override;
    bool Hay_Editor() const override { return editorPermitido_; }
    void Abrir_Editor_Registro(int modo, bool copia) override;
    void Refrescar_Listas() override;

private:
    void Crear_Menu_Imagen();
    // A step of the shared document commands on the current entry.
    void Documento(int paso);

    std::unique_ptr<TFormEditarBdPpal> editor_;
    bool editorPermitido_ = false; // the module is ready: its editor may open
    QComboBox *luMiembro_ = nullptr, *luGrupo_ = nullptr, *cbFiltroAnio_ = nullptr;
};

#pragma once

#include "data/ConsultaMiembros.h"
#include "modules/FormModuloFiltros.h"

#include <memory>

class QComboBox;
class QTableView;
class TFormEditarMiembro;
class TPanelInfoBdPpal;

// The members module window: the members of QryMiembros in a read-only grid
// read in windows, with the time elapsed since each one's date, the group,
// year and name filters, and the record commands answered with the member
// editor.
class TFormMiembros : public TFormModuloFiltros {
    Q_OBJECT

public:
    TFormMiembros(QWidget *owner, TFormModuloDatos *datos);
    ~TFormMiembros() override;

    TFiltrosMiembros Filtros() const;
    TFormEditarMiembro *Editor() const { return editor_.get(); }
    TPanelInfoBdPpal *Panel_Info() const { return panel_; }
    void Abrir_Editor(int modo, bool copia);

    void Atender_Comando(int comando, qint64 p1, qint64 p2) override;

protected:
    void Al_Mostrar() override;
    void Al_Cerrar() override;
    bool Atiende(int comando, qint64 p1) const override;
    QString Filtro_Modulo() const override;
    QString Sql_Query() const override;
    QString &Filtro_Datos() override;
    QString Tabla() const override { return QStringLiteral("BdMiembros"); }

private:
    void Crear_Barras();
    void Preparar_Columnas();
    void Restaurar_Parametros();
    void Guardar_Parametros() const;

    QTableView *grid_;
    TPanelInfoBdPpal *panel_;
    std::unique_ptr<TFormEditarMiembro> editor_;
    QComboBox *luGrupo_ = nullptr, *cbFiltroAnio_ = nullptr;
};

#pragma once

#include "data/ConsultaBdPpal.h"
#include "widgets/tFormMdi.h"

#include <memory>

class Dataset;
class QComboBox;
class QLineEdit;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class TConfigTablas;
class TFormEditarBdPpal;
class TFormModuloDatos;
class TLayoutsVista;
class TPanelInfoBdPpal;
class TVistaTabla;

// The diary module window: the entries of QryPpal in a grid view that reads
// its rows in windows as it scrolls (header sort, grouping, footer with the
// sum of the amounts, the grid menu and layouts), the four module filters,
// and the record commands answered with the entry editor.
class TFormBdPpal : public tFormMdi {
    Q_OBJECT

public:
    TFormBdPpal(QWidget *owner, TFormModuloDatos *datos);
    ~TFormBdPpal() override;

    TFiltrosModulo Filtros() const;
    // The grid's sort ("Fecha ASC", "sContacto DESC, Fecha ASC").
    QString Orden() const;
    TVistaTabla *Vista() const { return vista_; }
    TFormEditarBdPpal *Editor() const { return editor_.get(); }
    TPanelInfoBdPpal *Panel_Info() const { return panel_; }
    // Opens the editor on the current entry (modes of TReglasEditarBdPpal).
    void Abrir_Editor(int modo, bool copia);

    void Atender_Comando(int comando, qint64 p1, qint64 p2) override;
    TImagenModulo Imagen_Modulo() const override;

protected:
    void Al_Mostrar() override;
    void Al_Cerrar() override;
    bool Dataset_Abierto() const override;
    int Registros_Dataset() const override;
    QString Etiqueta_Campo_Nombre() const override;
    QString Condicion_Modulo() const override;
    void Refrescar_Manteniendo_Posicion() override;
    bool Atiende(int comando, qint64 p1) const override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Crear_Barras();
    void Crear_Barra_Filtros();
    void Crear_Vista();
    void Preparar_Campos();
    void Crear_Menu_Imagen();
    void Preparar_Columnas();
    void Enfocar_Grid();
    void Llenar_Filtro_Miembros();
    void Aplicar_Filtros();
    void Construir_Query();
    QString Sql_Modulo() const;
    void Cancelar_Filtro(QWidget *control);
    void Cancelar_Todos_Filtros();
    void Tras_Cambio_Datos();
    void Mostrar_Fila_Actual();
    void Restaurar_Parametros();
    void Guardar_Parametros() const;
    bool Grid_Con_Foco() const;
    void Editar_Con_Accion();
    // A step of the shared document commands on the current entry.
    void Documento(int paso);

    TFormModuloDatos *datos_;
    Dataset *qry_;
    QSplitter *splitter_;
    TVistaTabla *vista_ = nullptr;
    TPanelInfoBdPpal *panel_;
    QToolButton *btnMenuGrid_ = nullptr;
    std::unique_ptr<TConfigTablas> config_;
    TLayoutsVista *layouts_ = nullptr;
    std::unique_ptr<TFormEditarBdPpal> editor_;
    bool editorPermitido_ = false; // the module is ready: its editor may open
    QComboBox *luMiembro_ = nullptr, *luGrupo_ = nullptr, *cbFiltroAnio_ = nullptr;
    QLineEdit *edFiltroCampo_ = nullptr;
    QTimer *timerFiltro_ = nullptr;
    QAction *accSupFiltros_ = nullptr;
    bool aplicando_ = false;
};

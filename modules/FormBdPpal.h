#pragma once

#include "data/ConsultaBdPpal.h"
#include "widgets/tFormMdi.h"

#include <memory>

class Dataset;
class ModeloDataset;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class TFormEditarBdPpal;
class TFormModuloDatos;
class TPanelInfoBdPpal;

// The diary module window: the entries of QryPpal in a read-only grid that
// reads its rows in windows as it scrolls, the four module filters, the sum
// of the amounts, and the record commands answered with the entry editor.
class TFormBdPpal : public tFormMdi {
    Q_OBJECT

public:
    TFormBdPpal(QWidget *owner, TFormModuloDatos *datos);
    ~TFormBdPpal() override;

    TFiltrosModulo Filtros() const;
    // The grid's sort ("Fecha ASC", "sContacto DESC, Fecha ASC"); the query is rebuilt.
    void Poner_Orden(const QString &orden);
    QString Orden() const { return orden_; }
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
    void Crear_Pie();
    void Crear_Menu_Imagen();
    void Crear_Menu_Info(QToolBar *barra);
    void Preparar_Columnas();
    void Llenar_Filtro_Miembros();
    void Aplicar_Filtros();
    void Construir_Query();
    void Cancelar_Filtro(QWidget *control);
    void Cancelar_Todos_Filtros();
    void Tras_Cambio_Datos();
    void Mostrar_Fila_Actual();
    void Mostrar_Suma();
    void Restaurar_Parametros();
    void Guardar_Parametros() const;
    bool Grid_Con_Foco() const;

    TFormModuloDatos *datos_;
    Dataset *qry_;
    ModeloDataset *modelo_ = nullptr;
    QTableView *grid_;
    TPanelInfoBdPpal *panel_;
    QString orden_ = QStringLiteral("Fecha ASC");
    std::unique_ptr<TFormEditarBdPpal> editor_;
    QComboBox *luMiembro_ = nullptr, *luGrupo_ = nullptr, *cbFiltroAnio_ = nullptr;
    QLineEdit *edFiltroCampo_ = nullptr;
    QTimer *timerFiltro_ = nullptr;
    QLabel *lblSuma_ = nullptr;
    QAction *accSupFiltros_ = nullptr;
    bool aplicando_ = false;
};

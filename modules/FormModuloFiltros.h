#pragma once

#include "data/Funcion.h"
#include "widgets/tFormMdi.h"

#include <QList>
#include <QPair>

class Dataset;
class ModeloDataset;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QTimer;
class QToolBar;
class QToolButton;
class TFormModuloDatos;

// A record module window over one query of the data module with the filter
// tool bar of the modules: look-up lists and a year list applied when chosen,
// a text applied 500 ms after typing stops, each with its cancel button, and
// "cancel all filters". The module condition goes to the data module's filter
// slot of the query; a change rebuilds the query.
class TFormModuloFiltros : public tFormMdi {
    Q_OBJECT

public:
    TFormModuloFiltros(QWidget *owner, TFormModuloDatos *datos, TFuncion funcion, Dataset *qry);
    ~TFormModuloFiltros() override;

    // The sort of the query; the query is rebuilt.
    void Poner_Orden(const QString &orden);
    QString Orden() const { return orden_; }

protected:
    // The module condition of the filters as they stand.
    virtual QString Filtro_Modulo() const = 0;
    // The SQL of the query for the filters and sort.
    virtual QString Sql_Query() const = 0;
    // The data module's filter slot of the query.
    virtual QString &Filtro_Datos() = 0;
    // The number of rows of the module's table (for the "cancel filters" question).
    virtual QString Tabla() const = 0;
    virtual void Tras_Cambio_Datos();

    // Filter controls on `barra`, in the order they are created.
    QComboBox *Crear_Filtro_Lista(QToolBar *barra, const char *nombre, const QString &etiqueta, const char *boton);
    QComboBox *Crear_Filtro_Anio(QToolBar *barra);
    QLineEdit *Crear_Filtro_Texto(QToolBar *barra, const QString &etiqueta);
    QToolBar *Crear_Barra_Filtros();
    void Crear_Accion_Sup_Filtros(QToolBar *barra);
    // Opens the query on the current filters and connects the view to it.
    bool Abrir_Query();
    void Conectar_Vista(QAbstractItemView *vista, ModeloDataset *modelo);
    void Habilitar_Cancelar();
    void Aplicar_Filtros();
    void Construir_Query();
    void Mostrar_Fila_Actual();
    bool Vista_Con_Foco() const;

    bool Dataset_Abierto() const override;
    int Registros_Dataset() const override;
    QString Etiqueta_Campo_Nombre() const override;
    QString Condicion_Modulo() const override { return Filtro_Modulo(); }
    void Refrescar_Manteniendo_Posicion() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    TFormModuloDatos *datos_;
    Dataset *qry_;
    ModeloDataset *modelo_ = nullptr;
    QAbstractItemView *vista_ = nullptr;
    QString orden_;
    QLineEdit *edFiltroCampo_ = nullptr;
    QTimer *timerFiltro_ = nullptr;

private:
    void Cancelar_Filtro(QWidget *control);
    void Cancelar_Todos_Filtros();

    QList<QPair<QComboBox *, QToolButton *>> listas_;
    QToolButton *supCampo_ = nullptr;
    QAction *accSupFiltros_ = nullptr;
    bool aplicando_ = false;
};

#pragma once

#include "core/ParamVentanaModulo.h"
#include "data/Funcion.h"
#include "modules/PanelInfoBdPpal.h"
#include "widgets/tFormMdi.h"

#include <QList>
#include <QPair>

#include <functional>
#include <memory>
#include <span>

class Dataset;
class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class TConfigTablas;
class TEstadoVista;
class TFormModuloDatos;
class TLayoutsVista;
class TVistaTabla;

// A column of a module's grid view: field, width in pixels, title, shown at first.
struct TColumnaModulo {
    const char *campo;
    int ancho;
    const char *titulo;
    bool visible = true;
};

// A record module window over one query of the data module: the rows above
// the information panel, and the filter tool bar of the modules: look-up
// lists and a year list applied when chosen, a text applied 500 ms after
// typing stops, each with its cancel button, and "cancel all filters". The
// module condition goes to the data module's filter slot of the query; a
// change rebuilds the query. The filters, information page and panel height
// are remembered between showings.
class TFormModuloFiltros : public tFormMdi {
    Q_OBJECT

public:
    TFormModuloFiltros(QWidget *owner, TFormModuloDatos *datos, TFuncion funcion, Dataset *qry,
                       const TDescripcionPanelInfo &descripcion = TDescripcionPanelInfo::Diario());
    ~TFormModuloFiltros() override;

    TPanelInfoBdPpal *Panel_Info() const { return panel_; }
    // The grid view, in a window that shows its rows in one.
    TVistaTabla *Vista_Tabla() const { return tabla_; }
    // The sort of the query ("Fecha ASC", "sContacto DESC, Fecha ASC"): the
    // grid view's, when the window has one.
    QString Orden() const;
    // The sort of a window without a grid view; the query is rebuilt.
    void Poner_Orden(const QString &orden);
    // Opens the module's editor on the current record (modes of
    // TReglasEditarRegistro); without records only adding opens it.
    void Abrir_Editor(int modo, bool copia);

    void Atender_Comando(int comando, qint64 p1, qint64 p2) override;

protected:
    // The module condition of the filters as they stand.
    virtual QString Filtro_Modulo() const = 0;
    // The module's rows the filters leave, unordered: the statement the grid
    // view starts from.
    virtual QString Sql_Modulo() const { return {}; }
    // The statement the query opens with: the grid view's by default.
    virtual QString Sql_Query() const;
    // The settings region of the remembered parameters.
    virtual TBytes<TParamVentanaModulo::Tamano> &Region_Parametros() const = 0;
    // Restores the remembered parameters, or the window's first ones.
    virtual void Restaurar_Parametros();
    virtual void Guardar_Parametros(TParamVentanaModulo &p) const;
    // Creates the window's view while the query is closed, before it opens.
    virtual void Crear_Vista() {}
    // The window's record editor.
    virtual bool Hay_Editor() const { return false; }
    virtual void Abrir_Editor_Registro(int /*modo*/, bool /*copia*/) {}
    virtual void Tras_Cambio_Datos();
    // Reads the filter bar's look-up lists again, keeping what is chosen.
    virtual void Refrescar_Listas() {}

    // Filter controls on `barra`, in the order they are created; the label
    // is named `etiqueta`.
    QComboBox *Crear_Filtro_Lista(QToolBar *barra, const char *nombre, const char *etiqueta, const QString &texto,
                                  const char *boton, int ancho = 150);
    QComboBox *Crear_Filtro_Anio(QToolBar *barra);
    QLineEdit *Crear_Filtro_Texto(QToolBar *barra, const QString &etiqueta);
    QToolBar *Crear_Barra_Filtros();
    void Crear_Accion_Sup_Filtros(QToolBar *barra);
    // The title and edition bars of a module with an editor: cancel filters,
    // view, the information pages, the grid menu button and the record commands.
    void Crear_Barras_Registros();
    // The grid view "cxGrid" over the query above the information panel,
    // with the fields of `columnas` in that order; its layouts are restored.
    void Crear_Vista_Tabla(const QString &titulo, const QString &ordenDefecto, std::span<const TColumnaModulo> columnas,
                           const std::function<void(TEstadoVista &)> &preparar = {});
    // Opens the query on the current filters.
    bool Abrir_Query();
    void Conectar_Vista(QAbstractItemView *vista, QAbstractItemModel *modelo);
    void Aplicar_Filtros();
    void Construir_Query();
    void Mostrar_Fila_Actual();
    bool Vista_Con_Foco() const;
    void Enfocar_Vista();
    // The remembered filters, page and panel height of `p`; false (nothing
    // changed) when none were saved or the option is off.
    bool Restaurar_Guardados(const TParamVentanaModulo &p);

    bool Dataset_Abierto() const override;
    int Registros_Dataset() const override;
    QString Etiqueta_Campo_Nombre() const override;
    QString Condicion_Modulo() const override { return Filtro_Modulo(); }
    void Refrescar_Manteniendo_Posicion() override;
    bool Atiende(int comando, qint64 p1) const override;
    void Al_Cerrar() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    TFormModuloDatos *datos_;
    Dataset *qry_;
    QSplitter *splitter_;
    TPanelInfoBdPpal *panel_;
    QAbstractItemModel *modelo_ = nullptr;
    QAbstractItemView *vista_ = nullptr;
    QString orden_;
    QLineEdit *edFiltroCampo_ = nullptr;
    QTimer *timerFiltro_ = nullptr;

private:
    QString &Filtro_Datos() const;
    std::function<void(Dataset &)> &Constructor_Datos() const;
    QComboBox *Lista(const char *nombre) const;
    void Habilitar_Cancelar();
    void Cancelar_Filtro(QWidget *control);
    void Cancelar_Todos_Filtros();
    // A double click runs the shared edit action, as Enter does.
    void Editar_Con_Accion();

    QList<QPair<QComboBox *, QToolButton *>> listas_;
    QToolButton *supCampo_ = nullptr;
    QAction *accSupFiltros_ = nullptr;
    QToolButton *btnMenuGrid_ = nullptr;
    TVistaTabla *tabla_ = nullptr;
    std::unique_ptr<TConfigTablas> config_;
    TLayoutsVista *layouts_ = nullptr;
    bool aplicando_ = false;
};

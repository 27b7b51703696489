#pragma once

#include "data/Derechos.h"
#include "data/EstadoDataset.h"
#include "data/Funcion.h"
#include "widgets/ImagenModulo.h"
#include "engine/Dataset.h"
#include "widgets/tFormBase.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractItemView;
class QAction;
class QLabel;
class QTimer;

// What the locate window needs from a module.
struct TPeticionLocalizar {
    Dataset *dataset = nullptr;
    QString plural;    // the module's plural name
    QString etiqueta;  // the display label of its text field
    QString condicion; // the module query's condition, without "where"
};

// The base of the record module windows. A module declares parts with the
// agreed object names ("cxGrid", "PanelNumReg", "AccEditar", "dxBarFiltros", ...)
// and the base finds and wires them, keeps the program-wide active module,
// enables the record actions by record count and rights, and answers the
// shared commands it can answer by itself.
class tFormMdi : public tFormBase {
    Q_OBJECT

public:
    tFormMdi(QWidget *owner, TFuncion funcion, int icono, bool mantenerParametros);
    ~tFormMdi() override;

    TFuncion Funcion() const { return funcion_; }
    int Icono() const { return icono_; }
    bool Mantener_Parametros() const { return mantenerParametros_; }
    // The module's dataset, given by Dataset_De_Funcion at creation.
    Dataset *Dataset_Modulo() const { return dataset_; }

    void Mostrar_Num_Registros(int n);
    // n = -1: the window counts the records itself.
    virtual void Actualizar_Acciones(int n);
    // True when the filters may be cancelled: with 2000 or more records the
    // user is asked before the last filter goes.
    bool Permitir_Cancelar_Filtros(bool todos, int registrosFisicos);

    void Atender_Comando(int comando, qint64 p1, qint64 p2) override;
    void Aplicar_Apariencia() override;

    // The module window that receives the shared commands.
    static tFormMdi *Activo();
    static void Poner_Activo(tFormMdi *modulo);
    // The shared actions of the services form, by object name; a module's
    // record actions and the shared ones are enabled together.
    static QHash<QString, QAction *> &Acciones_Compartidas();
    // The user's rights on a module's dataset; a single-user installation holds all.
    static std::function<TDerechos(const tFormMdi &)> &Derechos_Usuario();
    // A search text is remembered (repeat search needs one).
    static std::function<bool()> &Hay_Texto_Busqueda();
    // The program's search window over a module's dataset (repeat: go on after
    // the current record); `titulo` names what is searched.
    static std::function<void(Dataset &, bool repetir, const QString &titulo)> &Buscar_Texto();
    // The locate window; the key of the chosen record, else -1.
    static std::function<qint64(const TPeticionLocalizar &)> &Localizar_Registro();
    // The dataset of a module; unset, module windows have none.
    static std::function<Dataset *(TFuncion)> &Dataset_De_Funcion();
    // Fills a "View toolbars" menu entry with the shared toolbar toggles.
    static std::function<void(QMenu *)> &Rellenar_Menu_Barras();
    // Deletes the records a module window shows (its count given); true when the
    // deletion ran. Unset, no window offers it.
    static std::function<bool(const tFormMdi &, int registros)> &Borrar_Disponibles();
    // Opens a contact in the contact editor (mode 0 view, 1 edit); true when
    // it closed with OK. Unset, no window answers the associated-contact command.
    static std::function<bool(qint64 contacto, int modo)> &Abrir_Contacto();
    // Prepares a module's read-only document view ("mDocRtf"): its menu,
    // links and double-click. Unset, the view stays plain.
    static std::function<void(QWidget *)> &Preparar_Vista_Rtf();
    // With no active module every shared action that queues a command is disabled.
    static void Acciones_Sin_Modulo();
    // The picture services on a module's current record (operation in p1 of cmdImagen).
    static std::function<void(const TImagenModulo &, int operacion)> &Servicio_Imagen();
    // The module's pictures; without a dataset the window has none.
    virtual TImagenModulo Imagen_Modulo() const { return {}; }
    bool Atiende_Comando(int comando, qint64 p1) const { return Atiende(comando, p1); }
    // Whether another user changed a module's records on the server since the
    // last look; unset, module windows do not poll.
    static std::function<bool(TFuncion)> &Cambio_Red();
    // Seconds between two polls.
    static std::function<int()> &Segundos_Refresco();
    // Takes (clears) the stale mark of a module's window, set when another
    // window changed rows it shows; the shell sets it. A module made active
    // with its mark set re-reads its rows keeping the current one.
    static std::function<bool(TFuncion)> &Tomar_Marca_Refresco();
    // One poll: while connected and the window's top-level window is the
    // active one with nothing modal or busy over it, another user's change
    // refreshes the module keeping its position.
    void Sondear_Cambios();

    QAbstractItemView *Grid() const;

signals:
    // The window was closed, by its host or on its own.
    void Cerrada();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    virtual bool Dataset_Abierto() const;
    virtual int Registros_Dataset() const;
    // The display label of the module's name field, shown by the text filter.
    virtual QString Etiqueta_Campo_Nombre() const { return QStringLiteral("Nombre"); }
    virtual void After_Scroll() {}
    // The module query's condition, without "where".
    virtual QString Condicion_Modulo() const { return {}; }
    virtual void Refrescar_Manteniendo_Posicion() {}
    virtual void After_Delete() {}
    // Whether the window answers a shared command; the shared action of a
    // command it does not answer stays disabled. The base answers navigation.
    virtual bool Atiende(int comando, qint64 p1) const;

private:
    void Preparar_Componentes();
    void Preparar_Barras();
    void Preparar_Filtros();
    void Poner_Imagen_Titulo(QLabel *titulo);
    void Navegar(int paso);
    void Buscar(Dataset &dataset, bool repetir);
    void Localizar(Dataset &dataset);
    // The grid's current row becomes the dataset's, and back after a move.
    void Tomar_Fila_Grid(Dataset &dataset);
    void Mostrar_Fila_Dataset(const Dataset &dataset);
    void Poner_Accion(const QString &nombre, bool habilitada);
    void Enlazar_Ds(bool enlazar);
    // The contact of the current record (1 view, 2 edit); the dataset is refreshed after editing.
    void Contacto_Asociado(int modo);
    // The current record's document field is filled.
    bool Hay_Documento() const;
    void Poner_Acciones_Imagen(bool hay, const TDerechos &d);
    void Imagen(int operacion);

    TFuncion funcion_;
    int icono_;
    bool mantenerParametros_;
    QPointer<Dataset> dataset_;
    // What a keep-parameters window puts back in its dataset when it goes.
    std::optional<TEstadoDataset> parametros_;
    bool preparada_ = false;
    bool mostradaUnaVez_ = false;
    QPointer<tFormMdi> anterior_;
    QTimer *timerRed_ = nullptr;
};

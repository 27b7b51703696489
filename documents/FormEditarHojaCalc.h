#pragma once
// TFormEditarHojaCalc: the modal spreadsheet editor. It edits a record's
// workbook (kept by a TAlmacenHojaCalc) or free .xls files on disk, on a sheet
// grid over our workbook model: cells and formulas in place or in the cell
// text box, formats, borders, sheets, sizes, sorting, summaries, clipboard as
// tab-separated text, undo, printing through the page model.

#include "core/EditMode.h"
#include "formats/report/Informe.h"
#include "formats/workbook/LectorXls.h"
#include "formats/workbook/LibroCalculo.h"
#include "widgets/tFormBase.h"

#include <functional>

class QAction;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSpinBox;
class QTabBar;
class QTableView;
class QToolButton;
class TAlmacenHojaCalc;
class TModeloHojaCalc;
class TVistaHojaCalc;

struct TParamHojaCalc {
    QString Titulo;
    // The record's workbook; none edits disk files.
    TAlmacenHojaCalc *Almacen = nullptr;
    EditMode Modo = EditMode::Editar;
    // Texts for the report header and footer.
    std::function<QString()> Cabecera, Pie;
};

class TFormEditarHojaCalc : public tFormBase {
    Q_OBJECT

public:
    static constexpr int kContextoAyuda = 47030;
    static constexpr int kLimiteDeshacer = 100;

    explicit TFormEditarHojaCalc(const TParamHojaCalc &param, QWidget *owner = nullptr);
    ~TFormEditarHojaCalc() override;

    // One editor at a time: false at once while another is open. True when
    // the window closed after saving, or without unsaved changes.
    static bool ShowSpreadsheetEditor(const TParamHojaCalc &param);
    static TFormEditarHojaCalc *Abierto() { return instancia_; }

    // The file dialogs (tests replace them): the chosen file, or empty.
    using TDialogoFichero = std::function<QString(QWidget *padre, bool guardar, const QString &carpeta)>;
    static TDialogoFichero Dialogo_Fichero;

    TLibroCalculo &Libro() { return libro_; }
    TModeloHojaCalc *Modelo() const { return modelo_; }
    QTableView *Vista() const;
    int Hoja_Activa() const;
    bool Modificado() const { return modificado_; }
    bool Resultado_Aceptar() const { return aceptado_; }
    QString Fichero() const { return fichero_; }
    bool Area_Impresion() const;

    TRango Seleccion() const;
    void Seleccionar(const TRango &r);
    void Activar_Hoja(int hoja);

    // The work behind the commands, without their dialogs.
    bool Abrir_Fichero(const QString &fichero);
    bool Grabar_Fichero(const QString &fichero);
    bool Grabar_En_Registro();
    void Aplicar_Borde(int preset);
    void Modificar_Celdas(bool insertar, int eleccion);
    void Resumen(const QString &funcion);
    bool Renombrar_Hoja_Activa(const QString &nombre);
    TInforme Informe() const;

    // "A1" or "A1 x C5", padded as the selection box shows it.
    static QString Texto_Seleccion(const TRango &r);
    // The summary formula of a range: "=SUM(A1:C5)".
    static QString Formula_Resumen(const QString &funcion, const TRango &r);

protected:
    void Al_Mostrar() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *Alternar(const char *nombre, const QString &texto, const QString &icono, std::function<void(bool)> accion);
    void Crear_Acciones();
    void Crear_Barras();
    void Crear_Menus();
    void Crear_Centro();
    void Colocar_Ventana();
    void Leer_Configuracion();
    void Grabar_Configuracion();
    void Cargar_Registro();
    void Libro_Nuevo();
    void Conectar_Libro();
    // Shows the loading panel while the reader reports.
    TLectorXls::TProgreso Progreso_Carga();

    void Marcar_Cambiado();
    void Marcar_No_Modificado();
    void Actualizar_Titulo();
    void Actualizar_Estados();
    void Actualizar_Seleccion();
    void Refrescar_Seleccion();
    void Sincronizar_Vista();
    void Sincronizar_Pestanas();
    void Cambiar_Estilo(const std::function<void(TEstiloCelda &)> &cambio);
    bool Puede_Formatear() const;

    // Commands.
    void Nuevo();
    void Abrir();
    void Grabar();
    bool Grabar_Como();
    void Grabar_Y_Cerrar();
    void Vista_Previa();
    void Imprimir();
    void Configurar_Pagina();
    void Exportar_Pdf();
    void Poner_Area_Impresion();
    void Quitar_Area_Impresion();
    void Copiar();
    void Cortar();
    void Pegar();
    void Borrar_Contenido();
    void Rellenar(bool haciaAbajo);
    void Buscar();
    void Insertar_Hoja();
    void Eliminar_Hoja();
    void Renombrar_Hoja();
    void Ocultar(bool columnas, bool filas, bool ocultar);
    void Inmovilizar();
    void Ordenar(bool ascendente);
    void Alinear(int alineacion, bool activa);
    void Formato_Celdas();
    void Color_Fuente();
    void Menu_Bordes();
    void Llenar_Menu_Historial(QMenu *menu, bool deshacer);
    void Texto_Celda_Editado();

    static TFormEditarHojaCalc *instancia_;

    TParamHojaCalc param_;
    TLibroCalculo libro_;
    TModeloHojaCalc *modelo_ = nullptr;
    QString fichero_;
    bool modificado_ = false;
    bool contenidoReemplazado_ = false;
    bool refrescandoFormato_ = false;
    bool sincronizando_ = false;
    bool aceptado_ = false;
    bool cerrandoGrabado_ = false;
    QPageLayout formato_ = TInforme().Formato;
    QSet<int> filasAjustadas_;

    TVistaHojaCalc *vista_ = nullptr;
    QWidget *panelCarga_ = nullptr;
    QProgressBar *pbCarga_ = nullptr;
    QTabBar *pestanas_ = nullptr;
    QLineEdit *edSeleccion_ = nullptr;
    QLineEdit *edTextoCelda_ = nullptr;
    QFontComboBox *cbFuente_ = nullptr;
    QComboBox *cbTamano_ = nullptr;
    QSpinBox *sbAnchoDefecto_ = nullptr;
    QSpinBox *sbAltoDefecto_ = nullptr;
    QToolButton *btDeshacer_ = nullptr;
    QToolButton *btRehacer_ = nullptr;
    QList<QAction *> accionesEdicion_;
    QList<QAction *> accionesFormato_;
};

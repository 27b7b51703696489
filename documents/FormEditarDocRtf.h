#pragma once
// TFormEditarDocRtf: the word-processor window for a record's document
// (`mDocRtf`) or a free document file, with its modified and auto-save
// bookkeeping, tool bars, printing, print preview and PDF export.

#include "core/EditMode.h"
#include "documents/EstadoDocRtf.h"
#include "documents/FormOpcionesImagenDocRtf.h"
#include "formats/rtf/PaginasDocumento.h"
#include "formats/rtf/PropiedadesDocRtf.h"
#include "widgets/tFormBase.h"

#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QTabBar;
class QTextDocument;
class QTextEdit;
class QTimer;
class QToolBar;
class TFuenteDocRtf;
class TPanelPaginasDocRtf;
class TReglaDocRtf;
class TRenumeradorEsquema;
struct TDocRtfEditorSettings;

class TFormEditarDocRtf : public tFormBase
{
    Q_OBJECT

public:
    enum TArea { AreaCuerpo, AreaCabecera, AreaPie };

    // `fuente` absent: file mode. `campo` names the record's document field.
    TFormEditarDocRtf(EditMode modo, TFuenteDocRtf *fuente, const QString &campo, const QString &titulo,
                      bool dobleClicCierra, QWidget *owner = nullptr);
    ~TFormEditarDocRtf() override;

    QTextEdit *Texto() const { return texto_; }
    const TEstadoDocRtf &Estado() const { return estado_; }
    const TPropiedadesDocRtf &Propiedades() const { return props_; }
    QString Fichero() const { return fichero_; }
    bool Solo_Lectura() const;
    // The printer "Print" and "Print selected pages" use.
    QPrinter &Impresora();
    // The header or footer being edited in place of the body.
    void Cambiar_Area(TArea area);

    // The work of the file commands once a name is chosen.
    bool Abrir_Fichero(const QString &ruta);
    bool Guardar_Como(const QString &ruta);
    bool Crear_Pdf_En(const QString &ruta);
    bool Imprimir(const TOpcionesImpresion &opciones);
    // A merge field at the caret: its name between guillemets, kept as a field in RTF.
    void Insertar_Campo(const QString &nombre);
    // A picture that stays a link to its file: shown from the file, a placeholder when it cannot be read.
    bool Insertar_Imagen_Vinculada(const QString &ruta);
    // The selected picture as "Graphic Options" shows it; none when no
    // picture is selected.
    std::optional<TOpcionesImagen> Opciones_Imagen() const;
    // The selected picture resized, re-anchored or re-linked as one undo step.
    bool Aplicar_Opciones_Imagen(const TOpcionesImagen &opciones);
    // The page background: a colour (invalid: none) and a PNG or JPEG picture (empty: none).
    void Poner_Fondo(const QColor &color, const QByteArray &imagen);
    // The gutter in twips.
    void Poner_Medianil(int twips);
    // The caret to the start of a printed page (0-based), as a click on its miniature does.
    void Ir_A_Pagina_Impresa(int pagina);
    // The PDF viewer starts after an export (on by default).
    void Abrir_Visor_Pdf(bool abrir) { abrirVisor_ = abrir; }

    // The body with the header and footer as stored: RTF bytes.
    QByteArray Documento_Rtf() const;
    // The current page (0-based) and the page count at the page set-up.
    int Pagina_Actual() const;
    int Numero_Paginas() const;

    static QString Fichero_AutoGuardado();
    static QString Titulo_Impresion();

protected:
    void Al_Mostrar() override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QAction *Accion(const char *nombre, const QString &texto, const QString &icono, std::function<void()> hacer);
    QAction *Conmutador(const char *nombre, const QString &texto, const QString &icono = QString());
    void Crear_Acciones();
    void Crear_Menus();
    void Crear_Barras();
    void Crear_Barra_Estado();
    void Documento_Nuevo();
    void Cargar_Registro();

    void Aplicar_Configuracion();
    void Guardar_Configuracion();
    void Aplicar_Vista();
    void Actualizar_Estados();
    void Actualizar_Titulo();
    void Actualizar_Barra_Estado();
    void Actualizar_Formato();
    void Actualizar_Reglas();

    void Marcar_Cambiado();
    void Marcar_No_Modificado(bool abriendo = false);
    void Tick_AutoGuardado();
    void Elegir_AutoGuardado(int minutos);
    void Recuperar_AutoGuardado();

    void Nuevo();
    void Abrir();
    void Insertar_Fichero();
    void Guardar();
    void Guardar_Como_Dialogo();
    void Guardar_Y_Salir();
    void Crear_Pdf();
    void Vista_Previa();
    void Imprimir_Todo();
    void Imprimir_Paginas();
    void Configurar_Impresora();
    void Insertar_Marcador();
    void Ir_A_Marcador(int indice);
    void Insertar_Imagen();
    void Insertar_Tabla();
    void Buscar(bool reemplazar);
    void Estilo_Esquema(bool legal);
    void Tabla_Contenido();
    void Cambiar_Pagina(int paso);
    void Cambiar_Zoom(int zoom);
    void Poner_Lista(int estilo);
    // The current cell's vertical alignment (a QTextCharFormat::VerticalAlignment).
    void Alinear_Celda(int alineacion);
    // The current paragraph loses its style.
    void Quitar_Estilo();
    void Editar_Estilo();
    void Anclar_Imagen(bool parrafo);
    void Opciones_Imagen_Dialogo();
    void Actualizar_Imagen();
    bool Seleccionar_Imagen(QPoint punto);
    // Tab and Shift+Tab at the start of an outline paragraph change its level.
    bool Tecla_Esquema(QKeyEvent *tecla);
    void Sangria(int paso);
    void Incrustar_Vinculadas();
    QString Elegir_Imagen();
    static bool Imagen_Png_O_Jpeg(const QString &ruta, QByteArray &datos);
    int Ancho_Texto() const;
    void Pintar_Fondo();
    // Gridlines and bookmark markers, on screen only.
    void Pintar_Ayudas();
    void Actualizar_Paginas();
    void Pasar_Formato(const std::function<void(QTextCharFormat &)> &cambio);
    void Fichero_Cabecera(TArea area, bool guardar);
    bool Preguntar_Descartar(const QString &accion);
    bool Escribir_Fichero(const QString &ruta, QString *error) const;
    QTextDocument &Documento_Area(TArea area) const;
    // The page set-up with the header and footer as they stand.
    TPropiedadesDocRtf Propiedades_Completas() const;
    qreal Alto_Pagina_Pantalla() const;
    // Puts a new body (owned by the window) into the control, with its page
    // set-up, header and footer.
    void Poner_Cuerpo(QTextDocument *doc, const TPropiedadesDocRtf &props);

    EditMode modo_;
    TFuenteDocRtf *fuente_;
    QString campo_;
    QString titulo_;
    bool dobleClicCierra_;
    bool primeraPintura_ = false;
    bool abrirVisor_ = true;
    bool cargando_ = false;
    int zoom_ = 100;
    TArea area_ = AreaCuerpo;
    TEstadoDocRtf estado_;
    TPropiedadesDocRtf props_;
    QString fichero_;
    QString carpetaActual_;

    QTextEdit *texto_;
    QTextDocument *cuerpo_ = nullptr;
    std::unique_ptr<QTextDocument> cabecera_;
    std::unique_ptr<QTextDocument> pie_;
    std::unique_ptr<QPrinter> impresora_;
    QTabBar *tabsArea_;
    TReglaDocRtf *reglaH_;
    TReglaDocRtf *reglaV_;
    TPanelPaginasDocRtf *panelPaginas_;
    QTimer *tmrPaginas_;
    QImage imagenFondo_;
    int imagenesVinculadas_ = 0;
    QTimer *tmrTitulo_;
    QTimer *tmrAutoGuardado_;
    QLabel *paneles_[4];
    QList<QToolBar *> barras_;
    QList<QAction *> accBarras_;
    QComboBox *cbMarcadores_;
    QLineEdit *edURL_;
    TRenumeradorEsquema *renumerador_;
    QComboBox *cbFuente_;
    QComboBox *cbTamano_;
    QMenu *mnuAutoGuardado_;
    QActionGroup *grpAutoGuardado_;
    QActionGroup *grpLayout_;
    QActionGroup *grpZoom_;
    QActionGroup *grpUnidades_;
    QActionGroup *grpCabeceras_;
};

// Opens the editor modally; false at once when one is already open. True
// when it closed with "Save and exit"; then a record being edited is posted
// when `grabarAlAceptar` is on.
bool ShowDocRtfEditor(EditMode modo, TFuenteDocRtf *fuente, const QString &campo, const QString &titulo,
                      bool grabarAlAceptar, bool dobleClicCierra);
// The entry of the record editors and the main window: the title from the
// record, the caller posts.
bool OpenRecordDocRtf(EditMode modo, TFuenteDocRtf *fuente, const QString &campo);
// The print preview of a document, placed and zoomed as last time; `titulo`
// names the print job (the program's print title when empty).
void ShowDocRtfPreview(const QTextDocument *doc, const TPropiedadesDocRtf &props, QWidget *owner = nullptr,
                       const QString &titulo = QString());

#pragma once
// TFormQRepPreview: the full-screen preview of a report of the page model:
// paging, zoom, printing, saving and loading the report file, and the text,
// CSV, HTML and PDF exports.

#include "formats/report/Informe.h"
#include "widgets/tFormBase.h"

class QAction;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QScrollBar;
class TVistaPagina;

class TFormQRepPreview : public tFormBase
{
    Q_OBJECT

public:
    enum class TAjuste { Entera, Normal, Ancho, Libre };
    static constexpr int kZoomMinimo = 50;
    static constexpr int kZoomMaximo = 300;

    // `desligada`: the application was minimised or its main window hidden.
    TFormQRepPreview(const TInforme &informe, bool imprimir, bool grabar, bool desligada,
                     QWidget *owner = nullptr);
    ~TFormQRepPreview() override;

    // Shows the report and returns when the window has closed.
    static void ShowReportPreview(const TInforme &informe, bool imprimir, bool grabar);
    static bool Aplicacion_Desligada();

    const TInforme &Informe() const { return informe_; }
    int Pagina() const { return pagina_; }
    int Zoom() const { return zoom_; }
    void Ir_A_Pagina(int pagina);
    void Ajustar(TAjuste ajuste);
    void Cambiar_Zoom(bool aumentar);

    // The save dialog's work: position 1 the report file, 2 text, 3 CSV,
    // 4 HTML; the extension is forced by the position.
    bool Grabar_En(const QString &fichero, int posicion);
    bool Cargar_De(const QString &fichero);
    bool Pdf_En(const QString &fichero);
    static QString Fichero_Con_Extension(const QString &fichero, int posicion);

protected:
    void Al_Mostrar() override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *Accion(const char *nombre, const QString &texto, const QString &icono, void (TFormQRepPreview::*metodo)());
    void Crear_Disposicion();
    void Preparar_Primera_Pagina();
    void Actualizar();
    void Aplicar_Zoom(int zoom);
    int Zoom_Ajuste(TAjuste ajuste) const;
    QString Linea_Titulo() const;
    void Pagina_Tecleada();
    void Habilitar_Acciones();
    void Mover_Barra(QScrollBar *barra, int paso);

    void Primera();
    void Anterior();
    void Siguiente();
    void Ultima();
    void Entera();
    void Normal();
    void Ancho();
    void Menos_Zoom();
    void Mas_Zoom();
    void Imprimir();
    void Configurar();
    void Grabar();
    void Cargar();
    void Pdf();
    void Cerrar();

    bool Imprimir_En(QPrinter &impresora);

    TInforme informe_;
    bool permiteImprimir_;
    bool permiteGrabar_;
    bool desligada_;
    bool escapeArmado_ = true;
    bool imprimiendo_ = false;
    bool arrastrando_ = false;
    QPoint inicioArrastre_;
    int pagina_ = 0;
    int zoom_ = 100;
    TAjuste ajuste_ = TAjuste::Ancho;

    QScrollArea *vista_ = nullptr;
    QLabel *lblPagina_ = nullptr;
    TVistaPagina *hoja_;
    QLineEdit *edPagina_;
    QLabel *lblPaginas_;
    QAction *accPrimera_, *accAnterior_, *accSiguiente_, *accUltima_;
    QAction *accEntera_, *accNormal_, *accAncho_, *accMenosZoom_, *accMasZoom_;
    QAction *accImprimir_, *accConfigurar_, *accGrabar_, *accCargar_, *accPdf_, *accCerrar_;
};

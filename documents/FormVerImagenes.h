#pragma once
// TFormVerImagenes ("Ver imágenes"): browses the pictures of a module's
// records in step with its dataset: real size, fitted to the window or with
// its proportions kept, zoom in 18 steps, panning, turning, full screen,
// copying, saving and printing the picture shown.

#include "widgets/tFormBase.h"

#include <QImage>

#include <functional>

class Dataset;
class QLabel;
class QListView;
class QTimer;
class QToolBar;
class TModeloMiniaturas;

class TFormVerImagenes : public tFormBase {
    Q_OBJECT

public:
    static constexpr int kContextoAyuda = 47011;
    // A slide show moves to the next picture this often.
    static constexpr int kIntervaloPresentacion = 3000;
    enum TModoVista { TamanoReal = 0, AjustarVentana = 1, AjustarProporcional = 2 };

    struct TParametros {
        QString FormatoTitulo = QStringLiteral("%s");
        QString CampoTitulo;
        bool Editable = false;
        QString Pie, Cabecera;
        QString CampoImagen = QStringLiteral("Imagen");
    };

    TFormVerImagenes(Dataset &datos, const TParametros &param, QWidget *owner = nullptr);
    ~TFormVerImagenes() override;

    // Nothing while a viewer is open; a warning when the dataset has no
    // picture field. The dataset's after-scroll handler is called once
    // afterwards so that its window catches up.
    static void ShowImageViewer(Dataset &datos, const TParametros &param);
    // The save dialog (tests replace it): the chosen file, or empty.
    static std::function<QString(QWidget *padre, const QString &carpeta)> Dialogo_Guardar;

    // The after-scroll handler: loads the record's picture and shows it.
    void Refrescar();
    const QImage &Imagen() const { return imagen_; }
    TModoVista Modo() const { return modo_; }
    int Paso_Zoom() const { return pasoZoom_; }
    // Where the picture is drawn, in panel coordinates.
    QRect Marco_Imagen() const;
    QSize Tamano_Panel() const;

    void Poner_Modo(TModoVista modo);
    void Zoom(bool aumentar);
    void Quitar_Zoom();
    void Girar(bool derecha);
    void Mover(int dx, int dy);
    void Navegar(bool siguiente);
    void Pantalla_Completa(bool si);
    bool En_Pantalla_Completa() const { return completa_; }
    bool Salvar_En(const QString &fichero);
    // The slide show: the records' pictures one after another, from the last back to the first.
    void Presentacion(bool si);
    bool En_Presentacion() const;
    void Paso_Presentacion();
    TModeloMiniaturas *Miniaturas() const { return modeloMiniaturas_; }

protected:
    void Al_Mostrar() override;
    void Al_Cerrar() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Crear_Disposicion();
    void Crear_Miniaturas();
    bool Buscar_Imagen(bool siguiente, bool desdePrincipio);
    void Colocar();
    void Aplicar_Modo();
    void Colocar_Imagen(const QRect &marco);
    void Actualizar_Estados();
    void Actualizar_Paneles();
    void Salvar();
    void Imprimir();
    void Copiar();
    QString Titulo() const;

    Dataset &datos_;
    TParametros param_;
    std::function<void(Dataset &)> afterScrollPrevio_;
    QImage original_;  // as read from the record
    QImage imagen_;    // turned as shown
    qint64 bytes_ = 0;
    QString errorImagen_;
    TModoVista modo_ = TamanoReal;
    int pasoZoom_ = 0;
    bool arrastrando_ = false;
    QPoint inicioArrastre_;
    bool completa_ = false;
    Qt::WindowStates estadoPrevio_;
    QRect marcoPrevio_;
    bool primeraVez_ = true;

    QWidget *panel_ = nullptr;
    QLabel *lblImagen_ = nullptr;
    QLabel *lblTamano_ = nullptr;
    QLabel *lblFormato_ = nullptr;
    QLabel *lblZoom_ = nullptr;
    QToolBar *barra_ = nullptr;
    QToolBar *navegador_ = nullptr;
    QTimer *presentacion_ = nullptr;
    QListView *lvMiniaturas_ = nullptr;
    TModeloMiniaturas *modeloMiniaturas_ = nullptr;
};

#pragma once

#include <QMainWindow>

class QSettings;

// The base of every window: translation from the language table at the first
// show, the user's fonts and colours at every show, the fit-to-screen rule,
// remembered positions and tool bar layouts in the position file, and the
// private commands other windows queue for it.
class tFormBase : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(bool fIgnorarIdioma MEMBER fIgnorarIdioma)

public:
    explicit tFormBase(QWidget *owner = nullptr, Qt::WindowFlags flags = {});

    bool fIgnorarIdioma = false;

    virtual void Aplicar_Apariencia();
    virtual void Aplicar_Skin();
    // Answers a private command; the base class knows none.
    Q_INVOKABLE virtual void Atender_Comando(int comando, qint64 p1, qint64 p2);

    int Contexto_Ayuda() const { return contextoAyuda_; }
    void Poner_Contexto_Ayuda(int contexto) { contextoAyuda_ = contexto; }
    bool Traducida() const { return traducida_; }
    void Marcar_Traducida() { traducida_ = true; }
    bool Mostrada() const { return mostrada_; }
    // The form keeps no position (set before its first show).
    void Sin_Posicion(bool sinPosicion) { sinPosicion_ = sinPosicion; }
    // A dialog centred on the screen never stores a position.
    void Dialogo_Centrado(bool centrado) { dialogoCentrado_ = centrado; }
    // The appearance is applied after the form's own show handler.
    void Apariencia_Despues() { aparienciaPrimero_ = false; }
    // Runs the window modally and returns when it is closed.
    void Mostrar_Modal();
    // How many modal runs are on the stack, ended or not.
    static int Modales_En_Curso();

    // Modal results (the values of QDialog's).
    enum TResultadoModal { mrCancelar = 0, mrAceptar = 1 };
    // Runs the window modally and returns its result: the one given to
    // Terminar_Modal, or mrCancelar when the window was closed otherwise.
    // While it runs, Esc cancels and Enter clicks the default push button.
    int Ejecutar_Modal();
    void Terminar_Modal(int resultado);
    void Aceptar_Modal() { Terminar_Modal(mrAceptar); }
    void Cancelar_Modal() { Terminar_Modal(mrCancelar); }
    int Resultado_Modal() const { return resultadoModal_; }

    // Shrinks a size that does not fit the monitor: to 90 % on monitors of
    // 700 pixels or more; on narrower ones every window but the main one is
    // scaled down by its larger excess in percent.
    static QSize Ajuste_Pantalla(QSize forma, QSize monitor, bool principal);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The form's own show and close handlers, run from the base ones.
    virtual void Al_Mostrar() {}
    virtual void Al_Cerrar() {}
    virtual bool Es_Principal() const { return false; }

private:
    bool Recuerda_Posicion() const;
    void Leer_Posicion();
    void Grabar_Posicion();
    void Ajustar_A_Pantalla();
    void Leer_Barras();
    void Grabar_Barras();

    int contextoAyuda_ = 10;
    bool traducida_ = false;
    bool mostrada_ = false;
    bool aparienciaPrimero_ = true;
    bool sinPosicion_ = false;
    bool dialogoCentrado_ = false;
    bool enModal_ = false;
    int resultadoModal_ = mrCancelar;
};

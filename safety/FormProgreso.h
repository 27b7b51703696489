#pragma once

#include "widgets/tFormBase.h"

#include <QPixmap>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of every long operation. Only one is up at a time;
// while it is up its owner (the active modal window, else the main window)
// is disabled. Each step lets pending window events run, so windows repaint
// and Cancel works; the window closes only through Cerrar, or through a
// confirmed cancel when the caller gave a cancel flag.
class TFormProgreso : public tFormBase {
    Q_OBJECT

public:
    // False, and nothing shown, when a progress window is up already.
    static bool Mostrar(const QString &caption, const QString &texto, bool *cancelar = nullptr,
                        const QPixmap &icono = {}, int maximo = 100, int minimo = 0);
    // Sets the status text and advances the bar by `incremento` (not past
    // its maximum); lets pending events run.
    static void Paso(const QString &estado, int incremento = 1);
    // Puts the bar at `valor` (within its range); for reporters that count
    // in percent.
    static void Posicion(int valor);
    static void Cerrar();
    static TFormProgreso *Actual();

    QProgressBar *Barra() const { return barra_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TFormProgreso(const QString &caption, const QString &texto, bool *cancelar, const QPixmap &icono, int maximo,
                  int minimo);
    void Cancelar();

    static QPointer<TFormProgreso> actual_;
    QPointer<QWidget> owner_;
    bool *cancelar_;
    bool cerrando_ = false;
    QLabel *lblEstado_;
    QProgressBar *barra_;
    QPushButton *btnCancelar_;
};

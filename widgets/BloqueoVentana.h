#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While it lives, a window is disabled and the wait cursor is shown, but the
// modal windows it owns stay usable: those open now and those shown later, so
// that the user can still answer and close them. Ending it enables the window
// and restores the cursor.
class TBloqueoVentana : public QObject {
public:
    explicit TBloqueoVentana(QWidget *ventana);
    ~TBloqueoVentana() override;
    TBloqueoVentana(const TBloqueoVentana &) = delete;
    TBloqueoVentana &operator=(const TBloqueoVentana &) = delete;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Habilitar_Si_Modal(QWidget *w) const;

    QPointer<QWidget> ventana_;
};

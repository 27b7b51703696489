#pragma once
// TFmCalculadora: the calculator window. Bound to an edit it is modal and
// sends its result with "&Enviar"; free, it stays on top with nothing to send.
// The arithmetic and the panels' texts live in TCalculadora.

#include "tools/Calculadora.h"

#include <QDialog>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;

class TFmCalculadora : public QDialog
{
    Q_OBJECT

public:
    TFmCalculadora(bool ligada, QWidget *parent = nullptr);

    TCalculadora &Calculadora() { return calculadora_; }
    // Shows the edit's number; false when it is not one (the error is shown).
    bool Poner_Valor_Inicial(const QString &texto);
    QString Resultado() const { return calculadora_.Visor(); }
    void Poner_Info(const TInfoCalculadora &info);

    // Where a window of `ventana` goes when opened from a button at `boton`
    // (screen coordinates) on a screen of `pantalla`.
    static QPoint Posicion(const QRect &boton, const QSize &ventana, const QRect &pantalla);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QPushButton *Boton(const char *nombre, const QString &texto, const QString &pista,
                       std::function<void()> accion);
    void Crear_Disposicion();
    void Crear_Menu_Visor();
    // Runs a key and shows the new state; errors of the arithmetic reach the error reporter.
    void Ejecutar(const std::function<void()> &accion);
    void Refrescar();
    void Enviar_O_Calcular();

    TCalculadora calculadora_;
    bool ligada_;
    QLabel *lblVisor_;
    QLabel *lblOperando1_;
    QLabel *lblOperacion_;
    QLabel *lblOperando2_;
    QLabel *lblNuevaOperacion_;
    QLabel *lblMemoria_;
    QLabel *lblConstante_;
    QPushButton *btnAPropia_;
    QPushButton *btnAExtranjera_;
    QPushButton *btnEnviar_;
    QPushButton *btnCancelar_;
    QMenu *mnuVisor_;
    QAction *opcCopiar_;
};

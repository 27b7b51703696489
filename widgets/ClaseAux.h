#pragma once
// tClaseAux: the one object that carries the shared input handlers (numeric keys, time
// keys and check, focus highlighting) for edits of every window, and the outcome of the
// last validation.

#include <QObject>

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

class tClaseAux : public QObject
{
    Q_OBJECT

public:
    static tClaseAux &Instancia();

    void Poner_Validacion(bool correcta) { m_ultimaValidacionCorrecta = correcta; }
    // Returns the last outcome and sets it back to true.
    bool Leer_Validacion();

    void Atender_Numerico(QLineEdit *edit, int tag);
    void Atender_Hora(QLineEdit *edit);
    void Atender_Foco(QWidget *control);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    using QObject::QObject;

    void Evento_Foco(QWidget *control, QFocusEvent *evento);
    bool Tecla_Numerica(QLineEdit *edit, QKeyEvent *evento);
    bool Tecla_Hora(QLineEdit *edit, QKeyEvent *evento);
    void Flecha_Hora(QLineEdit *edit, QKeyEvent *evento);
    void Validar_Hora(QLineEdit *edit);
    void Entrada_Foco(QWidget *control);
    void Salida_Foco(QWidget *control);

    bool m_ultimaValidacionCorrecta = true;
};

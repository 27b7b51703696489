#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

// The "&Aceptar" (default) and "&Cancelar" buttons of a dialog, right-aligned
// at the end of `fila`.
struct TBotonesDialogo {
    QPushButton *aceptar;
    QPushButton *cancelar;
};
TBotonesDialogo Crear_Botones_Dialogo(QWidget *padre, QBoxLayout *fila);

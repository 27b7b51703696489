#pragma once

#include "data/EdicionLista.h"
#include "modules/EditorRescatable.h"
#include "widgets/tFormBase.h"

#include <QList>

class Dataset;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The base of the look-up list editors: a form of fields bound to the list's
// dataset, "&Aceptar" enabled while the name is not empty, the delete
// question, the cancel question on closing, and engine errors reported with
// the window left open.
class TFormEditarAuxiliar : public tFormBase, public TEditorRescatable {
    Q_OBJECT

public:
    TFormEditarAuxiliar(QWidget *owner, Dataset *dataset, TFuncion funcion);

    // Modes 0 view, 1 edit, 2 new or copy (`nombre` fills the name), 3 delete.
    // Runs the window modally (mode 3 without the option to show the record
    // deletes at once); the modal result.
    int Abrir(int modo, const QString &nombre = {});
    TEdicionLista &Edicion() { return edicion_; }

protected:
    // Adds a labelled row ("Lbl" and the field's name without its type prefix)
    // bound to the field: `enlazado` (else the row's control) is loaded on open,
    // written before posting and focused by the label's short cut.
    void Agregar_Fila(const QString &etiqueta, QWidget *control, const QString &campo, QWidget *enlazado = nullptr);
    // A name edit with the size of its field, bound.
    QLineEdit *Nuevo_Edit(const char *nombre, const QString &campo);
    QLineEdit *EdNombre() const { return edNombre_; }
    // The window's own controls that act on the record (call buttons) follow the mode.
    virtual void Poner_Modo_Controles(bool editable) { Q_UNUSED(editable); }
    // True when the key press that triggered accepting was meant for a control.
    virtual bool Aceptar_Absorbido() { return false; }
    virtual void Leer_Control(QWidget *control, const QString &campo);
    virtual void Escribir_Control(QWidget *control, const QString &campo);

    void Al_Mostrar() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Enlazar(QWidget *control, const QString &campo);
    void Cargar_Controles();
    void Escribir_Controles();
    void Aceptar();
    bool Borrar_Registro();
    void Comprobar_Aceptar();
    bool Cambios_Pendientes() const override;

    Dataset *dataset_;
    TEdicionLista edicion_;
    QFormLayout *formulario_;
    QLabel *lblNombre_;
    QLineEdit *edNombre_;
    QPushButton *btnAceptar_;
    QPushButton *btnCancelar_;
    QList<QPair<QWidget *, QString>> enlaces_;
    bool modificado_ = false;
    bool cargando_ = false;
};

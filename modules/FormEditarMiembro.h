#pragma once

#include "data/ReglasEditarMiembro.h"
#include "modules/FormEditarRegistro.h"

class QComboBox;
class QLineEdit;

// The modal window that views, edits, adds, copies and deletes one member.
// It writes through the live twin QryMiembrosVivo (the module query in view
// mode); deleting a member with diary entries asks first and takes them in
// the same transaction.
class TFormEditarMiembro : public TFormEditarRegistro {
    Q_OBJECT

public:
    TFormEditarMiembro(QWidget *owner, TFormModuloDatos &datos);

    // Runs the whole view, edit, add (or copy) or delete of the module's
    // current member and returns the modal result.
    int Abrir(int modo, bool copia);

protected:
    void showEvent(QShowEvent *event) override;
    void Llenar_Listas() override;
    void Cargar_Campos() override;
    void Aceptar_Datos() override;
    bool Puede_Aceptar() const override;
    void Poner_Solo_Lectura(bool soloLectura) override;
    bool Confirmar_Borrado() const override;
    TImagenRegistro::TModulo Modulo_Imagen() const override { return TImagenRegistro::TModulo::Miembros; }
    QString Contexto_Borrado() const override { return QStringLiteral("The following error occurred deleting a member:"); }

private:
    QWidget *Crear_Pagina_Datos();
    void Guardar_Controles();
    void Abrir_Lista(TFuncion funcion);

    TReglasEditarMiembro reglasMiembro_;
    QComboBox *luTipo_ = nullptr, *luContacto_ = nullptr;
    QLineEdit *edNombre_ = nullptr, *edFecha_ = nullptr, *edIdentificacion_ = nullptr;
};

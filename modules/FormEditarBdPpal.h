#pragma once

#include "data/ReglasEditarBdPpal.h"
#include "modules/FormEditarRegistro.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The modal window that views, edits, adds, copies and deletes one diary
// entry. It writes through the live twin QryPpalVivo (the module query in
// view mode); the rules it follows are TReglasEditarBdPpal's.
class TFormEditarBdPpal : public TFormEditarRegistro {
    Q_OBJECT

public:
    TFormEditarBdPpal(QWidget *owner, TFormModuloDatos &datos);

    // Runs the whole view, edit, add (or copy) or delete of the module's
    // current entry and returns the modal result. miembro: the member to
    // preset when adding, or -1.
    int Abrir(int modo, bool copia, qint64 miembro);
    // Whether the last opening added to or edited the event or contact lists.
    bool Listas_Cambiadas() const { return listasCambiadas_; }

    // Windows of other parts the editor's buttons open; the shell sets them.
    // Unset, their buttons are disabled.
    static std::function<void()> &Abrir_Grupos();
    static std::function<void()> &Abrir_Agenda();
    // The spreadsheet editor on the entry's workbook (the entry is the current
    // row of the dataset): true when it closed with OK.
    static std::function<bool(int modo, const Dataset &entrada)> &Editar_Hoja_Calculo();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *event) override;
    void Llenar_Listas() override;
    void Cargar_Campos() override;
    void Aceptar_Datos() override;
    bool Puede_Aceptar() const override;
    void Poner_Solo_Lectura(bool soloLectura) override;
    TImagenRegistro::TModulo Modulo_Imagen() const override { return TImagenRegistro::TModulo::Diario; }
    void Tras_Cargar_Imagen(const QString &fichero) override;
    void Habilitar_Por_Pagina() override;

private:
    void Alta_En_Lista(QComboBox *combo, TFuncion funcion);
    QWidget *Crear_Pagina_Datos();
    void Conectar_Cambios();
    void Guardar_Controles();
    void Buscar_Fichero();
    void Crear_Boton_Hoja();
    void Editar_Hoja();
    void Limpiar_Lista(QComboBox *combo);
    bool Validar_Numeros();

    TReglasEditarBdPpal reglasBdPpal_;
    QComboBox *luMiembro_ = nullptr, *luGrupo_ = nullptr, *luContacto_ = nullptr;
    QLineEdit *edNombre_ = nullptr, *edEntero_ = nullptr, *edReal_ = nullptr, *edMoneda_ = nullptr;
    QLineEdit *edFecha_ = nullptr, *edHora_ = nullptr;
    QPlainTextEdit *mDoc_ = nullptr;
    QPushButton *btnBuscarFichero_ = nullptr, *btnEjecutarVinculo_ = nullptr, *btnHojaCalc_ = nullptr;
    bool listasCambiadas_ = false;
};

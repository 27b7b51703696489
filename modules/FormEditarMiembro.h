#pragma once

#include "data/ReglasEditarMiembro.h"
#include "widgets/tFormBase.h"

#include <QByteArray>

class Dataset;
class TFormModuloDatos;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

// The modal window that views, edits, adds, copies and deletes one member.
// It writes through the live twin QryMiembrosVivo (the module query in view
// mode); deleting a member with diary entries asks first and takes them in
// the same transaction.
class TFormEditarMiembro : public tFormBase {
    Q_OBJECT

public:
    TFormEditarMiembro(QWidget *owner, TFormModuloDatos &datos);

    // Runs the whole view, edit, add (or copy) or delete of the module's
    // current member and returns the modal result.
    int Abrir(int modo, bool copia);
    // The picture chosen by the image page's "Buscar" (the file dialog's answer).
    void Cargar_Imagen_Fichero(const QString &fichero);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *Crear_Pagina_Datos();
    QWidget *Crear_Pagina_Notas();
    QWidget *Crear_Pagina_Documento();
    QWidget *Crear_Pagina_Imagen();
    QWidget *Crear_Navegador();
    void Conectar_Cambios();
    void Llenar_Listas();
    void Cargar_Controles();
    void Guardar_Controles();
    void Mostrar_Imagen(const QByteArray &jpeg);
    void Mostrar_Documento();
    void Poner_Solo_Lectura(bool soloLectura);
    void Habilitar_Por_Pagina();
    void Al_Cambiar();
    void Aceptar();
    bool Borrar_Registro();
    bool Confirmar_Borrado() const;
    void Navegar(int paso);
    void Abrir_Lista(TFuncion funcion);
    void Editar_Doc();
    bool Editable() const { return modo_ == TReglasEditarMiembro::mEditar || modo_ == TReglasEditarMiembro::mAnadir; }

    TFormModuloDatos &datos_;
    TReglasEditarMiembro reglas_;
    Dataset *ds_ = nullptr;
    int modo_ = 0;
    qint64 origenCopia_ = -1;
    bool cargando_ = false;
    bool modificado_ = false;
    QByteArray imagen_;
    QByteArray docRtf_;

    QTabWidget *paginas_ = nullptr;
    QComboBox *luTipo_ = nullptr, *luContacto_ = nullptr;
    QLineEdit *edNombre_ = nullptr, *edFecha_ = nullptr, *edIdentificacion_ = nullptr;
    QPlainTextEdit *mNotasDatos_ = nullptr, *mNotas_ = nullptr;
    QTextEdit *docRtfVista_ = nullptr;
    QLabel *lblImagen_ = nullptr, *lblTamano_ = nullptr;
    QPushButton *btnAceptar_ = nullptr, *btnCancelar_ = nullptr;
    QPushButton *btnBuscarImg_ = nullptr, *btnEliminarImg_ = nullptr, *btnEditarDoc_ = nullptr;
    QList<QWidget *> navegador_;
};

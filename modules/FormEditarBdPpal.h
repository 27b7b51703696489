#pragma once

#include "data/ReglasEditarBdPpal.h"
#include "widgets/tFormBase.h"

#include <QByteArray>

#include <functional>

class Dataset;
class TFormModuloDatos;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

// The modal window that views, edits, adds, copies and deletes one diary
// entry. It writes through the live twin QryPpalVivo (the module query in
// view mode); the rules it follows are TReglasEditarBdPpal's.
class TFormEditarBdPpal : public tFormBase {
    Q_OBJECT

public:
    TFormEditarBdPpal(QWidget *owner, TFormModuloDatos &datos);

    // Runs the whole view, edit, add (or copy) or delete of the module's
    // current entry and returns the modal result. miembro: the member to
    // preset when adding, or -1.
    int Abrir(int modo, bool copia, qint64 miembro);

    // Windows of other parts the editor's buttons open; the shell sets them.
    // Unset, their buttons are disabled.
    static std::function<void()> &Abrir_Grupos();
    static std::function<void()> &Abrir_Agenda();
    // The document editor on the entry's document: true when it changed it.
    static std::function<bool(int modo, QByteArray &rtf)> &Editar_Documento();

    // The picture chosen by the image page's "Buscar" (the file dialog's answer).
    void Cargar_Imagen_Fichero(const QString &fichero);
    // A picture pasted or dropped (raw picture data, or a local file).
    void Cargar_Imagen_Mime(const QMimeData &datos);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *event) override;

private:
    void Crear_Controles();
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
    void Marcar_Pestanas();
    void Poner_Solo_Lectura(bool soloLectura);
    void Habilitar_Por_Pagina();
    void Al_Cambiar();
    void Aceptar();
    bool Borrar_Registro();
    bool Confirmar_Borrado() const;
    void Navegar(int paso);
    void Buscar_Fichero();
    void Buscar_Imagen();
    void Eliminar_Imagen();
    void Poner_Imagen_Nueva(const QByteArray &jpeg, const QString &error);
    void Editar_Doc();
    void Limpiar_Lista(QComboBox *combo);
    bool Validar_Numeros();
    bool Editable() const { return modo_ == TReglasEditarBdPpal::mEditar || modo_ == TReglasEditarBdPpal::mAnadir; }

    TFormModuloDatos &datos_;
    TReglasEditarBdPpal reglas_;
    Dataset *ds_ = nullptr;
    int modo_ = 0;
    qint64 origenCopia_ = -1;
    bool cargando_ = false;
    bool modificado_ = false;
    QByteArray imagen_;
    QByteArray docRtf_;

    QTabWidget *paginas_ = nullptr;
    QComboBox *luMiembro_ = nullptr, *luGrupo_ = nullptr, *luContacto_ = nullptr;
    QLineEdit *edNombre_ = nullptr, *edEntero_ = nullptr, *edReal_ = nullptr, *edMoneda_ = nullptr;
    QLineEdit *edFecha_ = nullptr, *edHora_ = nullptr;
    QPlainTextEdit *mDoc_ = nullptr, *mNotasDatos_ = nullptr, *mNotas_ = nullptr;
    QTextEdit *docRtf_View_ = nullptr;
    QLabel *lblImagen_ = nullptr, *lblTamano_ = nullptr;
    QPushButton *btnAceptar_ = nullptr, *btnCancelar_ = nullptr;
    QPushButton *btnBuscarImg_ = nullptr, *btnPegarImg_ = nullptr, *btnEliminarImg_ = nullptr, *btnBuscarFichero_ = nullptr;
    QPushButton *btnEjecutarVinculo_ = nullptr, *btnEditarDoc_ = nullptr;
    QList<QWidget *> navegador_;
};

#pragma once

#include "core/EditMode.h"
#include "data/ReglasEditarRegistro.h"
#include "formats/image/ImagenRegistro.h"
#include "modules/EditorRescatable.h"
#include "widgets/tFormBase.h"

#include <QByteArray>

#include <functional>

class Dataset;
class TFormModuloDatos;
class TFuenteDocRtf;
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

// What the record editors of the modules (diary entry, member) share: the
// modal view, edit, add (or copy) and delete of the module's current record
// through its live twin (the module query in view mode), the navigator of
// view mode, the notes, document and picture pages, the delete question and
// the closing question. A subclass gives the data page and its fields.
class TFormEditarRegistro : public tFormBase, public TEditorRescatable {
    Q_OBJECT

public:
    TFormEditarRegistro(QWidget *owner, TFormModuloDatos &datos, TReglasEditarRegistro &reglas, Dataset &modulo,
                        Dataset &gemelo);

    // The document editor on the record's document, as the editor holds it
    // until the record is accepted: true when it changed it.
    static std::function<bool(EditMode modo, TFuenteDocRtf &documento)> &Editar_Documento();

    // The picture chosen by the image page's "Buscar" (the file dialog's answer).
    void Cargar_Imagen_Fichero(const QString &fichero);
    // A picture pasted or dropped (raw picture data, or a local file).
    void Cargar_Imagen_Mime(const QMimeData &datos);

protected:
    enum { pgDatos, pgNotas, pgDocumento, pgImagen };

    // The navigator, the pages (the data page given) and the OK/Cancel row.
    void Montar(QWidget *paginaDatos);
    // The whole editing of the module's current record; `preparar_alta`
    // presets a new row. The modal result.
    int Abrir_Registro(int modo, bool copia, const std::function<void()> &prepararAlta);

    virtual void Llenar_Listas() = 0;
    virtual void Cargar_Campos() = 0;
    virtual void Aceptar_Datos() = 0;
    virtual bool Puede_Aceptar() const = 0;
    virtual void Poner_Solo_Lectura(bool soloLectura);
    virtual bool Confirmar_Borrado() const;
    // The heading of a failed delete's message; empty: the general one.
    virtual QString Contexto_Borrado() const { return {}; }
    virtual TImagenRegistro::TModulo Modulo_Imagen() const = 0;
    // After a picture is loaded from a file.
    virtual void Tras_Cargar_Imagen(const QString &fichero) { Q_UNUSED(fichero); }
    virtual void Habilitar_Por_Pagina();

    void Cargar_Controles();
    // The notes, document and picture fields into the twin.
    void Guardar_Comunes();
    void Al_Cambiar();
    bool Borrar_Registro();
    void Marcar_Pestanas();
    bool Editable() const { return modo_ == TReglasEditarRegistro::mEditar || modo_ == TReglasEditarRegistro::mAnadir; }
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    TFormModuloDatos &datos_;
    TReglasEditarRegistro &reglas_;
    Dataset &modulo_;
    Dataset &gemelo_;
    Dataset *ds_ = nullptr;
    int modo_ = 0;
    qint64 origenCopia_ = -1;
    bool cargando_ = false;
    bool modificado_ = false;
    QByteArray imagen_;
    QByteArray docRtf_;
    QTabWidget *paginas_ = nullptr;
    QPlainTextEdit *mNotasDatos_ = nullptr, *mNotas_ = nullptr;
    QPushButton *btnAceptar_ = nullptr, *btnCancelar_ = nullptr;
    QPushButton *btnEditarDoc_ = nullptr;

private:
    void Aceptar();
    bool Cambios_Pendientes() const override;
    QWidget *Crear_Pagina_Notas();
    QWidget *Crear_Pagina_Documento();
    QWidget *Crear_Pagina_Imagen();
    void Mostrar_Imagen(const QByteArray &jpeg);
    void Mostrar_Documento();
    void Navegar(int paso);
    void Buscar_Imagen();
    void Eliminar_Imagen();
    bool Poner_Imagen_Nueva(const QByteArray &jpeg, const QString &error);
    void Editar_Doc();

    QTextEdit *docRtfVista_ = nullptr;
    QLabel *lblImagen_ = nullptr, *lblTamano_ = nullptr;
    QPushButton *btnBuscarImg_ = nullptr, *btnPegarImg_ = nullptr, *btnEliminarImg_ = nullptr;
    QList<QWidget *> navegador_;
};

/*
 * Provides the shared modal record editor: a navigator, tabs for data, notes, document and
 * picture, and the Aceptar and Cancelar buttons. Abrir_Registro chooses the dataset, which is the
 * module query for viewing and the live twin otherwise. It opens and positions that dataset, loads
 * the controls and runs the window modally. Afterwards it cancels and closes the twin and restores
 * the module's after-scroll handler. Subclasses supply the data page, Cargar_Campos, Aceptar_Datos
 * and Puede_Aceptar. The base keeps the notes, the document bytes docRtf_ and the picture bytes
 * imagen_, and Guardar_Comunes writes them. Al_Cambiar, guarded by cargando_, tracks edits to
 * enable Aceptar and to ask before closing.
 */
#include "modules/FormEditarRegistro.h"

#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "data/Funcion.h"
#include "data/ModuloDatos.h"
#include "documents/FuenteDocRtf.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "modules/ControlesEditor.h"
#include "widgets/Avisos.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace ControlesEditor;

// Only stores references. The rules object can belong to the derived class and not be built yet,
// so it is not used here.
TFormEditarRegistro::TFormEditarRegistro(QWidget *owner, TFormModuloDatos &datos, TReglasEditarRegistro &reglas,
                                         Dataset &modulo, Dataset &gemelo)
    : tFormBase(owner, Qt::Dialog), TEditorRescatable(static_cast<tFormBase &>(*this)), datos_(datos),
      reglas_(reglas), modulo_(modulo), gemelo_(gemelo)
{
}

namespace {

// The record's document as the editor holds it until the record is accepted,
// which posts it with the other fields.
class TDocumentoRegistro : public TFuenteDocRtf {
public:
    // rtf_ refers to the editor's docRtf_, so whatever the document editor writes lands in that
    // buffer directly. This object must not outlive the editor.
    TDocumentoRegistro(QByteArray &rtf, bool editable, const QString &modulo, const QString &nombre)
        : rtf_(rtf), editable_(editable), modulo_(modulo), nombre_(nombre)
    {
    }
    bool Editando() const override { return editable_; }
    // There is no record to refresh or post here, because the fields are posted only when the
    // whole record is accepted.
    void Actualizar_Registro() override {}
    std::optional<QByteArray> Leer_Campo(const QString &) const override
    {
        // An empty buffer reads as no document at all rather than as an empty one.
        return rtf_.isEmpty() ? std::nullopt : std::optional<QByteArray>(rtf_);
    }
    // The field name is ignored, since there is only one document buffer.
    void Escribir_Campo(const QString &, const QByteArray &datos) override { rtf_ = datos; }
    void Grabar() override {}
    QString Nombre_Modulo() const override { return modulo_; }
    QString Valor_Descriptivo() const override { return nombre_; }

private:
    QByteArray &rtf_;
    bool editable_;
    QString modulo_;
    QString nombre_;
};

}  // namespace

// This is unset until the shell assigns an editor. While it is unset, the document button is
// disabled and Editar_Doc returns at once.
std::function<bool(EditMode, TFuenteDocRtf &)> &TFormEditarRegistro::Editar_Documento()
{
    static std::function<bool(EditMode, TFuenteDocRtf &)> editar;
    return editar;
}

void TFormEditarRegistro::Montar(QWidget *paginaDatos)
{
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    // The navigator reports steps 0 to 3, which Navegar maps to first, previous, next and last.
    columna->addWidget(Crear_Navegador([this](int paso) { Navegar(paso); }, navegador_));
    paginas_ = Control<QTabWidget>("PageControl", central);
    // The order of these tabs is what the indexes pgDatos, pgNotas, pgDocumento and pgImagen refer
    // to.
    paginas_->addTab(paginaDatos, QStringLiteral("Datos"));
    paginas_->addTab(Crear_Pagina_Notas(), QStringLiteral("Notas"));
    paginas_->addTab(Crear_Pagina_Documento(), QStringLiteral("Documento"));
    paginas_->addTab(Crear_Pagina_Imagen(), QStringLiteral("Imagen"));
    columna->addWidget(paginas_, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    btnAceptar_ = Boton("BtnAceptar", QStringLiteral("&Aceptar"), central);
    btnAceptar_->setDefault(true);
    btnCancelar_ = Boton("BtnCancelar", QStringLiteral("&Cancelar"), central);
    botones->addWidget(btnAceptar_);
    botones->addWidget(btnCancelar_);
    columna->addLayout(botones);
    setCentralWidget(central);
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormEditarRegistro::Aceptar);
    connect(btnCancelar_, &QPushButton::clicked, this, &TFormEditarRegistro::Cancelar_Modal);
    // Changing page re-evaluates the picture buttons, which are only active on the picture page.
    connect(paginas_, &QTabWidget::currentChanged, this, &TFormEditarRegistro::Habilitar_Por_Pagina);
    // Both notes memos show the same field.
    const auto copiar = [](QPlainTextEdit *de, QPlainTextEdit *a) {
        // This comparison breaks the loop: setting the other memo fires its own textChanged, which
        // would otherwise copy the text back without end.
        if (a->toPlainText() != de->toPlainText())
            a->setPlainText(de->toPlainText());
    };
    connect(mNotasDatos_, &QPlainTextEdit::textChanged, this, [this, copiar] { copiar(mNotasDatos_, mNotas_); });
    connect(mNotas_, &QPlainTextEdit::textChanged, this, [this, copiar] { copiar(mNotas_, mNotasDatos_); });
    for (QPlainTextEdit *m : {mNotasDatos_, mNotas_})
        connect(m, &QPlainTextEdit::textChanged, this, &TFormEditarRegistro::Al_Cambiar);
}

QWidget *TFormEditarRegistro::Crear_Pagina_Notas()
{
    // The page has no parent yet; addTab in Montar reparents it.
    auto *pagina = Control<QWidget>("tsNotas", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    mNotas_ = Control<QPlainTextEdit>("mNotas", pagina);
    columna->addWidget(mNotas_);
    return pagina;
}

QWidget *TFormEditarRegistro::Crear_Pagina_Documento()
{
    auto *pagina = Control<QWidget>("tsDocRTF", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    btnEditarDoc_ = Boton("BtnEditarDoc", QStringLiteral("&Editar documento"), pagina);
    connect(btnEditarDoc_, &QPushButton::clicked, this, &TFormEditarRegistro::Editar_Doc);
    columna->addWidget(btnEditarDoc_, 0, Qt::AlignLeft);
    docRtfVista_ = Control<QTextEdit>("mDocRtf", pagina);
    // The view is read-only; the document is changed only through the external editor in
    // Editar_Doc.
    docRtfVista_->setReadOnly(true);
    columna->addWidget(docRtfVista_, 1);
    return pagina;
}

QWidget *TFormEditarRegistro::Crear_Pagina_Imagen()
{
    auto *pagina = Control<QWidget>("tsImagen", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    auto *barra = new QHBoxLayout;
    btnBuscarImg_ = Boton("BtnBuscarImg", QStringLiteral("&Buscar"), pagina, QStringLiteral("Select an image"));
    btnPegarImg_ = Boton("BtnPegarImg", QStringLiteral("&Pegar"), pagina, QStringLiteral("Pegar la imagen del portapapeles"));
    btnEliminarImg_ = Boton("BtnEliminarImg", QStringLiteral("&Eliminar"), pagina, QStringLiteral("Eliminar el gráfico"));
    lblTamano_ = Control<QLabel>("LblTamano", pagina);
    barra->addWidget(btnBuscarImg_);
    barra->addWidget(btnPegarImg_);
    barra->addWidget(btnEliminarImg_);
    barra->addWidget(lblTamano_, 1);
    columna->addLayout(barra);
    auto *scroll = Control<QScrollArea>("ScrollImagen", pagina);
    lblImagen_ = Control<QLabel>("Imagen", scroll);
    scroll->setWidget(lblImagen_);
    scroll->setWidgetResizable(true);
    lblImagen_->setAlignment(Qt::AlignCenter);
    // Drops are allowed on the label, but eventFilter decides whether each one is taken.
    lblImagen_->setAcceptDrops(true);
    lblImagen_->installEventFilter(this);
    columna->addWidget(scroll, 1);
    connect(btnBuscarImg_, &QPushButton::clicked, this, &TFormEditarRegistro::Buscar_Imagen);
    connect(btnPegarImg_, &QPushButton::clicked, this, [this] {
        // An empty clipboard does nothing.
        if (const QMimeData *datos = QApplication::clipboard()->mimeData())
            Cargar_Imagen_Mime(*datos);
    });
    connect(btnEliminarImg_, &QPushButton::clicked, this, &TFormEditarRegistro::Eliminar_Imagen);
    return pagina;
}

void TFormEditarRegistro::Cargar_Controles()
{
    // While cargando_ is set, setting the controls does not count as an edit.
    cargando_ = true;
    mNotasDatos_->setPlainText(ds_->Campo_Por_Nombre(QStringLiteral("mNotas"))->Texto());
    const Campo *doc = ds_->Campo_Por_Nombre(QStringLiteral("mDocRtf"));
    // A null field gives an empty buffer, which the view and Marcar_Pestanas treat as no document.
    // The text is kept as UTF-8 bytes.
    docRtf_ = doc->Es_Nulo() ? QByteArray() : doc->Texto().toUtf8();
    Mostrar_Documento();
    Mostrar_Imagen(ds_->Campo_Por_Nombre(QStringLiteral("Imagen"))->Bytes());
    Cargar_Campos();
    // Tabs are marked after every field is loaded, so the icons show the loaded notes, document
    // and picture.
    Marcar_Pestanas();
    cargando_ = false;
}

void TFormEditarRegistro::Guardar_Comunes()
{
    const auto poner = [this](const char *nombre, const QVariant &v) { ds_->Campo_Por_Nombre(QLatin1String(nombre))->Poner(v); };
    const QString notas = mNotasDatos_->toPlainText();
    // Empty notes, document and picture are each stored as null; the document goes back as text
    // decoded from UTF-8, mirroring the load.
    poner("mNotas", notas.isEmpty() ? QVariant() : QVariant(notas));
    poner("mDocRtf", docRtf_.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(docRtf_)));
    poner("Imagen", imagen_.isEmpty() ? QVariant() : QVariant(imagen_));
}

void TFormEditarRegistro::Mostrar_Imagen(const QByteArray &jpeg)
{
    imagen_ = jpeg;
    Mostrar_Jpeg(lblImagen_, lblTamano_, jpeg);
    // Each change of picture re-evaluates the picture buttons; for example, Eliminar turns off
    // once imagen_ is empty.
    Habilitar_Por_Pagina();
}

void TFormEditarRegistro::Mostrar_Documento()
{
    Mostrar_Rtf(docRtfVista_, docRtf_);
}

void TFormEditarRegistro::Marcar_Pestanas()
{
    const QIcon marca = QIcon::fromTheme(QStringLiteral("emblem-documents"));
    paginas_->setTabIcon(pgNotas, mNotasDatos_->toPlainText().isEmpty() ? QIcon() : marca);
    paginas_->setTabIcon(pgDocumento, docRtf_.isEmpty() ? QIcon() : marca);
    paginas_->setTabIcon(pgImagen, imagen_.isEmpty() ? QIcon() : marca);
}

void TFormEditarRegistro::Poner_Solo_Lectura(bool soloLectura)
{
    for (QPlainTextEdit *m : {mNotasDatos_, mNotas_})
        m->setReadOnly(soloLectura);
    // This depends only on whether a document editor is set, not on read-only. Viewing also opens
    // the document, with Editando false.
    btnEditarDoc_->setEnabled(bool(Editar_Documento()));
    // The navigator only moves through rows in view mode; editing, adding and deleting keep the
    // window on one row.
    for (QWidget *b : std::as_const(navegador_))
        b->setEnabled(modo_ == TReglasEditarRegistro::mVer);
}

void TFormEditarRegistro::Habilitar_Por_Pagina()
{
    // The picture buttons work only on the picture page of an editable window, and Eliminar also
    // needs a picture to be present.
    const bool imagen = Editable() && paginas_ && paginas_->currentIndex() == pgImagen;
    btnBuscarImg_->setEnabled(imagen);
    btnPegarImg_->setEnabled(imagen);
    btnEliminarImg_->setEnabled(imagen && !imagen_.isEmpty());
}

void TFormEditarRegistro::Al_Cambiar()
{
    // Changes made while loading, or before the window is shown, are not counted as edits.
    if (cargando_ || !Mostrada())
        return;
    modificado_ = true;
    btnAceptar_->setEnabled(Puede_Aceptar());
}

int TFormEditarRegistro::Abrir_Registro(int modo, bool copia, const std::function<void()> &prepararAlta)
{
    using R = TReglasEditarRegistro;
    modo_ = modo;
    // The copy source and the modified flag are reset on every opening.
    origenCopia_ = -1;
    modificado_ = false;
    // This is the Id of the module's current row, or -1 when the module query is closed or empty.
    // Edit and delete find the same row in the twin by this Id.
    const auto *idModulo = modulo_.Activo() && !modulo_.Vacio() ? modulo_.Buscar_Campo(QStringLiteral("Id")) : nullptr;
    const qint64 idActual = idModulo ? idModulo->Entero() : -1;
    // Only viewing works on the module query itself; every other mode works on the twin.
    ds_ = modo == R::mVer ? &modulo_ : &gemelo_;
    int resultado = mrCancelar;
    // The module's after-scroll handler waits until the editor is done, then runs once.
    Dataset::Evento afterScroll = std::exchange(modulo_.AfterScroll, nullptr);
    try {
        if (modo != R::mVer) {
            // The rules prepare the twin for the mode before it opens.
            reglas_.Preparar_Gemelo(modo);
            ds_->Abrir();
            // If the row has gone since the module showed it, the twin is closed, the user is told
            // and ds_ is cleared. Nothing below then runs, and the result stays mrCancelar.
            if ((modo == R::mEditar || modo == R::mBorrar) && !ds_->Localizar(QStringLiteral("Id"), idActual)) {
                ds_->Cerrar();
                Avisar(QString(), QStringLiteral("The record you are trying to access has been deleted"), 2);
                ds_ = nullptr;
            }
        }
        if (ds_ && ds_->Activo()) {
            // When copying, the twin is placed on the source row and flagged before Insertar.
            // origenCopia_ keeps the source Id, and a value above 0 gives the copy title.
            if (modo == R::mAnadir && copia && ds_->Localizar(QStringLiteral("Id"), idActual)) {
                ds_->Poner_CopiarAlAnadir(true);
                origenCopia_ = idActual;
            }
            Llenar_Listas();
            paginas_->setCurrentIndex(pgDatos);
            // Aceptar stays disabled until the first change.
            btnAceptar_->setEnabled(false);
            setWindowTitle(R::Titulo(reglas_.Funcion(), modo, origenCopia_ > 0));
            Poner_Solo_Lectura(!Editable());
            bool abrir = true;
            if (modo == R::mEditar)
                abrir = ds_->Editar();
            else if (modo == R::mAnadir)
                ds_->Insertar();
            // With VerRegBorrar off, the record is deleted without being shown: Borrar_Registro
            // asks, deletes, and its outcome becomes the result.
            if (modo == R::mBorrar && !Opciones_Programa().Registro().VerRegBorrar) {
                abrir = false;
                resultado = Borrar_Registro() ? mrAceptar : mrCancelar;
            } else {
                Cargar_Controles();
                // In delete mode Aceptar is enabled at once, because accepting means deleting.
                btnAceptar_->setEnabled(modo == R::mBorrar);
                if (modo == R::mAnadir && prepararAlta) {
                    // The preset runs with cargando_ set, so the values it puts in do not count as
                    // user changes.
                    cargando_ = true;
                    prepararAlta();
                    cargando_ = false;
                }
            }
            Habilitar_Por_Pagina();
            if (abrir)
                resultado = Ejecutar_Modal();
        }
    } catch (const std::exception &e) {
        // Errors are reported, and the cleanup below still runs.
        Reportar_Excepcion(e);
    }
    // On every path the twin is cancelled, which drops any row still pending, and then closed. The
    // module query only has its copy flag cleared.
    if (ds_) {
        ds_->Poner_CopiarAlAnadir(false);
        if (modo != R::mVer) {
            ds_->Cancelar();
            ds_->Cerrar();
        }
    }
    ds_ = nullptr;
    modulo_.AfterScroll = std::move(afterScroll);
    // The restored handler runs once now, so the module catches up with any row change made while
    // the handler was held.
    if (modulo_.AfterScroll && modulo_.Activo())
        modulo_.AfterScroll(modulo_);
    return resultado;
}

void TFormEditarRegistro::Aceptar()
{
    // In view mode, accepting just closes the window.
    if (modo_ == TReglasEditarRegistro::mVer)
        Aceptar_Modal();
    else if (modo_ == TReglasEditarRegistro::mBorrar) {
        // In delete mode the window stays open when the deletion is refused or fails.
        if (Borrar_Registro())
            Aceptar_Modal();
    } else
        Aceptar_Datos();
}

bool TFormEditarRegistro::Confirmar_Borrado() const
{
    // With confirmation turned off, no question is asked; an override can still add its own
    // question.
    if (!Opciones_Programa().Registro().ConfirmarBorrar)
        return true;
    const QString nombre = ds_->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto();
    QString pregunta = QStringLiteral("Do you want to DELETE this record?");
    if (!nombre.isEmpty())
        pregunta += QStringLiteral("\r\r\"%1\"").arg(nombre);
    return Preguntar(QStringLiteral("Delete record"), pregunta, true, 0, 3);
}

bool TFormEditarRegistro::Borrar_Registro()
{
    try {
        if (!Confirmar_Borrado())
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool borrado = reglas_.Borrar();
        QApplication::restoreOverrideCursor();
        return borrado;
    } catch (const std::exception &e) {
        // The cursor is restored only if it was set, because the exception may come from
        // Confirmar_Borrado before the wait cursor is shown.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Reportar_Excepcion(e, Contexto_Borrado());
        return false;
    }
}

bool TFormEditarRegistro::Cambios_Pendientes() const
{
    // Changes are pending only in an editable window that has not been accepted, and either a
    // recorded edit or an enabled Aceptar counts as one.
    return Editable() && Resultado_Modal() != mrAceptar && (modificado_ || btnAceptar_->isEnabled());
}

void TFormEditarRegistro::closeEvent(QCloseEvent *event)
{
    // Unless Abandonando() holds, a visible window with pending changes asks first; answering no
    // keeps it open.
    if (isVisible() && Cambios_Pendientes() && !Abandonando()
        && !Preguntar(QStringLiteral("Cancel modifications"),
                      QStringLiteral("Do you want to CANCEL the modifications made to this record?"), true, 0, 3)) {
        event->ignore();
        return;
    }
    tFormBase::closeEvent(event);
}

void TFormEditarRegistro::Navegar(int paso)
{
    // Navigating works only in view mode and with a dataset open. Because the module's AfterScroll
    // is held, the module does not follow each step until the editor closes.
    if (modo_ != TReglasEditarRegistro::mVer || !ds_)
        return;
    switch (paso) {
    case 0: ds_->Primero(); break;
    case 1: ds_->Anterior(); break;
    case 2: ds_->Siguiente(); break;
    default: ds_->Ultimo();
    }
    // After each step the controls are reloaded from the new row.
    Cargar_Controles();
}

void TFormEditarRegistro::keyReleaseEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp: Navegar(1); break;
    case Qt::Key_PageDown: Navegar(2); break;
    // Home and End navigate only with Ctrl held; without it they are consumed and not passed on to
    // the base.
    case Qt::Key_Home: if (ctrl) Navegar(0); break;
    case Qt::Key_End: if (ctrl) Navegar(3); break;
    default: tFormBase::keyReleaseEvent(event);
    }
}

void TFormEditarRegistro::Buscar_Imagen()
{
    const QString fichero = QFileDialog::getOpenFileName(this, QStringLiteral("Select an image"), QString(),
                                                         QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff);;*"));
    if (!fichero.isEmpty())
        Cargar_Imagen_Fichero(fichero);
}

void TFormEditarRegistro::Cargar_Imagen_Fichero(const QString &fichero)
{
    QString error;
    // The size limit comes from the program options for this form's picture module.
    const int limite = TImagenRegistro::Limite(Opciones_Programa().Registro(), Modulo_Imagen());
    const QByteArray jpeg = TImagenRegistro::Jpeg_De_Fichero(fichero, limite, TImagenRegistro::kCalidadJpeg, &error);
    // Tras_Cargar_Imagen runs only for pictures loaded from a file, and only when the picture is
    // accepted.
    if (Poner_Imagen_Nueva(jpeg, error))
        Tras_Cargar_Imagen(fichero);
}

void TFormEditarRegistro::Cargar_Imagen_Mime(const QMimeData &datos)
{
    QString error;
    const QImage imagen = TImagenRegistro::Leer_Mime(datos, &error);
    const int limite = TImagenRegistro::Limite(Opciones_Programa().Registro(), Modulo_Imagen());
    // Content with no readable image passes an empty array, which Poner_Imagen_Nueva refuses with
    // the reader's error.
    Poner_Imagen_Nueva(imagen.isNull() ? QByteArray() : TImagenRegistro::Jpeg(imagen, limite, TImagenRegistro::kCalidadJpeg, &error),
                       error);
}

// A refused picture leaves the one shown.
bool TFormEditarRegistro::Poner_Imagen_Nueva(const QByteArray &jpeg, const QString &error)
{
    // An empty result is logged and shown to the user, and the current picture stays.
    if (jpeg.isEmpty()) {
        Registrar_Error(QStringLiteral("Error reading a picture\r") + error);
        Avisar(QStringLiteral("Error"), error, 0);
        return false;
    }
    Mostrar_Imagen(jpeg);
    // The flag is also set directly, because Al_Cambiar ignores changes while loading or when the
    // window is hidden.
    modificado_ = true;
    Marcar_Pestanas();
    Al_Cambiar();
    return true;
}

// Pictures dropped on the picture page while editing.
bool TFormEditarRegistro::eventFilter(QObject *objeto, QEvent *evento)
{
    // Drag-enter and drop events are handled on the picture label; every other event goes to the
    // base filter.
    if (objeto == lblImagen_ && (evento->type() == QEvent::DragEnter || evento->type() == QEvent::Drop)) {
        auto *soltar = static_cast<QDropEvent *>(evento);
        // In a read-only window the event is consumed without being accepted, so the drop is
        // refused.
        if (!Editable())
            return true;
        soltar->acceptProposedAction();
        if (evento->type() == QEvent::Drop)
            Cargar_Imagen_Mime(*soltar->mimeData());
        return true;
    }
    return tFormBase::eventFilter(objeto, evento);
}

void TFormEditarRegistro::Eliminar_Imagen()
{
    // Removal asks first and only clears the picture shown; the field itself changes only when the
    // record is saved.
    if (!Preguntar(QString(), QStringLiteral("Do you want to delete the image from current record?"), true, 0, 3))
        return;
    Mostrar_Imagen({});
    modificado_ = true;
    Marcar_Pestanas();
    Al_Cambiar();
}

void TFormEditarRegistro::Editar_Doc()
{
    // The name for the document's description is found by object name; without such a control, the
    // description is empty.
    const auto *nombre = findChild<QLineEdit *>(QStringLiteral("edNombre"));
    const TFuncion funcion =
        Modulo_Imagen() == TImagenRegistro::TModulo::Miembros ? TFuncion::Miembros : TFuncion::Diario;
    TDocumentoRegistro documento(docRtf_, Editable(), NombreFuncionPlural(int(funcion)), nombre ? nombre->text() : QString());
    // Nothing is marked as changed when no editor is set, when the editor returns false, or when
    // the window is read-only.
    if (!Editar_Documento() || !Editar_Documento()(EditMode(modo_), documento) || !Editable())
        return;
    // The view and tab icons are refreshed from docRtf_, which the editor has already written
    // through the document object.
    Mostrar_Documento();
    Marcar_Pestanas();
    modificado_ = true;
    Al_Cambiar();
}

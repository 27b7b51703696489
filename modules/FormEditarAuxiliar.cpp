/*
 * Base of the look-up list editors: the constructor lays out the bold list label, a form layout
 * and the dialog buttons, and subclasses add rows with Agregar_Fila, each recorded in enlaces_ as
 * a control and a field name. Abrir opens the record in edicion_ for the given mode, copies every
 * bound field into its control, applies the read-only state and runs the window modally. Aceptar
 * writes every control back and posts, or deletes in delete mode; a close that goes ahead always
 * cancels edicion_, after asking first when edits would be lost. modificado_ and cargando_
 * together track user edits while ignoring those made by loading.
 */
#include "modules/FormEditarAuxiliar.h"

#include "core/FicheroOpciones.h"
#include "core/Opciones.h"
#include "core/ReporteErrores.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "grids/BotonesDialogo.h"
#include "widgets/Avisos.h"
#include "widgets/Idioma.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The rescue helper is given this same window as a tFormBase; edicion_ works on the passed dataset
// for the given list function.
TFormEditarAuxiliar::TFormEditarAuxiliar(QWidget *owner, Dataset *dataset, TFuncion funcion)
    : tFormBase(owner, Qt::Dialog), TEditorRescatable(static_cast<tFormBase &>(*this)), dataset_(dataset),
      edicion_(*dataset, funcion)
{
    Poner_Contexto_Ayuda(515);
    Dialogo_Centrado(true);
    // The title is built from the mode and the list's name.
    Marcar_Dato(this);
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    lblNombre_ = new QLabel(NombreFuncionSingular(int(funcion)), central);
    lblNombre_->setObjectName(QStringLiteral("LblFuncion"));
    lblNombre_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Marcar_Dato(lblNombre_);
    columna->addWidget(lblNombre_);
    formulario_ = new QFormLayout;
    columna->addLayout(formulario_);
    edNombre_ = new QLineEdit(central);
    edNombre_->setObjectName(QStringLiteral("edNombre"));
    // The field's size caps the name only when it reports a positive size; otherwise QLineEdit
    // keeps its default limit.
    if (const Campo *c = dataset->Buscar_Campo(QStringLiteral("sNombre")); c && c->Tamano() > 0)
        edNombre_->setMaxLength(c->Tamano());
    // Comprobar_Aceptar does nothing while the window is hidden, so text set during loading is
    // ignored and Al_Mostrar checks again once shown.
    connect(edNombre_, &QLineEdit::textChanged, this, &TFormEditarAuxiliar::Comprobar_Aceptar);

    auto *botones = new QHBoxLayout;
    const TBotonesDialogo b = Crear_Botones_Dialogo(central, botones);
    btnAceptar_ = b.aceptar;
    // Stays disabled until the window is shown and the name checked.
    btnAceptar_->setEnabled(false);
    btnCancelar_ = b.cancelar;
    columna->addLayout(botones);
    setCentralWidget(central);
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormEditarAuxiliar::Aceptar);
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { Cancelar_Modal(); });
}

void TFormEditarAuxiliar::Agregar_Fila(const QString &etiqueta, QWidget *control, const QString &campo,
                                       QWidget *enlazado)
{
    if (!enlazado)
        enlazado = control;
    auto *lbl = new QLabel(etiqueta, control->parentWidget());
    // The label's object name drops the field's first letter: "sCodigo" gives "LblCodigo".
    lbl->setObjectName(QStringLiteral("Lbl") + campo.mid(1));
    lbl->setBuddy(enlazado);
    formulario_->addRow(lbl, control);
    // Bindings are kept in the order rows are added, which is the order controls are loaded and
    // written.
    Enlazar(enlazado, campo);
}

// Only user edits should set modificado_. QLineEdit's textEdited fires on typing alone, but
// QPlainTextEdit::textChanged and QComboBox::currentIndexChanged also fire when code sets the
// value, hence the cargando_ check in the lambda.
void TFormEditarAuxiliar::Enlazar(QWidget *control, const QString &campo)
{
    enlaces_.append({control, campo});
    const auto marcar = [this] {
        if (!cargando_)
            modificado_ = true;
    };
    if (auto *le = qobject_cast<QLineEdit *>(control))
        connect(le, &QLineEdit::textEdited, this, marcar);
    else if (auto *pt = qobject_cast<QPlainTextEdit *>(control))
        connect(pt, &QPlainTextEdit::textChanged, this, marcar);
    else if (auto *cb = qobject_cast<QComboBox *>(control))
        connect(cb, &QComboBox::currentIndexChanged, this, marcar);
}

// Only creates the edit and sizes it to its field; it is bound when handed to Agregar_Fila.
QLineEdit *TFormEditarAuxiliar::Nuevo_Edit(const char *nombre, const QString &campo)
{
    auto *ed = new QLineEdit(centralWidget());
    ed->setObjectName(QLatin1String(nombre));
    if (const Campo *c = dataset_->Buscar_Campo(campo); c && c->Tamano() > 0)
        ed->setMaxLength(c->Tamano());
    return ed;
}

// For a combo, a null field gives index -1, and findData also gives -1 when the Id is not in the
// list, so an unknown key shows as empty. Controls of other types are left unchanged.
void TFormEditarAuxiliar::Leer_Control(QWidget *control, const QString &campo)
{
    const Campo *c = dataset_->Campo_Por_Nombre(campo);
    if (auto *le = qobject_cast<QLineEdit *>(control))
        le->setText(c->Texto());
    else if (auto *pt = qobject_cast<QPlainTextEdit *>(control))
        pt->setPlainText(c->Texto());
    else if (auto *cb = qobject_cast<QComboBox *>(control))
        cb->setCurrentIndex(c->Es_Nulo() ? -1 : cb->findData(c->Entero()));
}

// A combo with no choice writes null; otherwise its item data, the Id.
void TFormEditarAuxiliar::Escribir_Control(QWidget *control, const QString &campo)
{
    Campo *c = dataset_->Campo_Por_Nombre(campo);
    QVariant valor;
    if (auto *le = qobject_cast<QLineEdit *>(control))
        valor = le->text();
    else if (auto *pt = qobject_cast<QPlainTextEdit *>(control))
        valor = pt->toPlainText();
    else if (auto *cb = qobject_cast<QComboBox *>(control))
        valor = cb->currentIndex() < 0 ? QVariant() : cb->currentData();
    // An empty text is stored as null, so a cleared edit or note leaves the field null rather than
    // holding an empty string.
    if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())
        valor = QVariant();
    c->Poner(valor);
}

void TFormEditarAuxiliar::Cargar_Controles()
{
    // Setting texts and indexes emits change signals; cargando_ keeps them from counting as edits,
    // and modificado_ is reset so a freshly loaded record counts as unchanged.
    cargando_ = true;
    for (const auto &[control, campo] : std::as_const(enlaces_))
        Leer_Control(control, campo);
    cargando_ = false;
    modificado_ = false;
}

void TFormEditarAuxiliar::Escribir_Controles()
{
    for (const auto &[control, campo] : std::as_const(enlaces_))
        Escribir_Control(control, campo);
}

// With the option to show a record before deleting turned off, delete mode deletes at once (after
// any confirmation) without opening the window. The program's default town, province and country
// go to edicion_.Abrir; a false result or an exception returns mrCancelar, and on an exception the
// edition is cancelled before the error is reported.
int TFormEditarAuxiliar::Abrir(int modo, const QString &nombre)
{
    const TOpciones &o = Opciones_Programa().Registro();
    try {
        if (modo == TEdicionLista::Borrar && !o.VerRegBorrar)
            return Borrar_Registro() ? mrAceptar : mrCancelar;
        if (!edicion_.Abrir(modo, nombre, {o.PoblacionDef.Texto(), o.ProvinciaDef.Texto(), qint64(o.PaisDef)}))
            return mrCancelar;
    } catch (const std::exception &e) {
        edicion_.Cancelar();
        Reportar_Excepcion(e);
        return mrCancelar;
    }
    // The title is taken only after opening, once the edition knows its mode.
    setWindowTitle(edicion_.Titulo());
    Cargar_Controles();
    const bool editable = edicion_.Editable();
    // Edits turn read-only, so their text can still be selected and copied; any other control is
    // disabled.
    for (const auto &[control, campo] : std::as_const(enlaces_)) {
        if (auto *le = qobject_cast<QLineEdit *>(control))
            le->setReadOnly(!editable);
        else if (auto *pt = qobject_cast<QPlainTextEdit *>(control))
            pt->setReadOnly(!editable);
        else
            control->setEnabled(editable);
    }
    Poner_Modo_Controles(modo != TEdicionLista::Borrar);
    // Disabled again until Al_Mostrar checks the name with the window visible.
    btnAceptar_->setEnabled(false);
    return Ejecutar_Modal();
}

void TFormEditarAuxiliar::Al_Mostrar()
{
    Comprobar_Aceptar();
    edNombre_->setFocus();
}

void TFormEditarAuxiliar::Comprobar_Aceptar()
{
    if (!isVisible())
        return;
    // View and delete modes always allow accepting; editable modes need a name that
    // TEdicionLista::Puede_Aceptar allows.
    btnAceptar_->setEnabled(!edicion_.Editable() || TEdicionLista::Puede_Aceptar(edNombre_->text()));
}

void TFormEditarAuxiliar::Aceptar()
{
    // The subclass may use the key press itself, for example to choose from an open popup.
    if (Aceptar_Absorbido())
        return;
    // If the button cannot take focus while the window is active, accepting stops here.
    btnAceptar_->setFocus();
    if (!btnAceptar_->hasFocus() && isActiveWindow())
        return;
    // In delete mode the window closes only when the deletion succeeds.
    if (edicion_.Modo() == TEdicionLista::Borrar) {
        if (Borrar_Registro())
            Aceptar_Modal();
        return;
    }
    if (!edicion_.Editable()) {
        Aceptar_Modal();
        return;
    }
    try {
        // Controls are written to the fields before posting; when Grabar returns false the window
        // stays open.
        Escribir_Controles();
        if (edicion_.Grabar())
            Aceptar_Modal();
    } catch (const std::exception &e) {
        // A duplicate name or a lock: the user corrects it or cancels.
        Reportar_Excepcion(e);
    }
}

bool TFormEditarAuxiliar::Borrar_Registro()
{
    // The name is read before deleting, for the question.
    const QString nombre = dataset_->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto();
    // With the confirmation option on, declining the question returns false and nothing is
    // deleted.
    if (Opciones_Programa().Registro().ConfirmarBorrar
        && !Preguntar(QStringLiteral("Delete record"), TEdicionLista::Pregunta_Borrar(nombre), true, 0, 3))
        return false;
    try {
        return edicion_.Eliminar();
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
        return false;
    }
}

bool TFormEditarAuxiliar::Cambios_Pendientes() const
{
    // Nothing is pending once accepted or in a mode that cannot edit; otherwise either a user edit
    // or an enabled "&Aceptar" (an acceptable name, as in a new record given a name) counts as
    // pending.
    return Resultado_Modal() != mrAceptar && edicion_.Editable() && (modificado_ || btnAceptar_->isEnabled());
}

void TFormEditarAuxiliar::closeEvent(QCloseEvent *event)
{
    // Declining the question ignores the close, keeping the window and its edits; Abandonando
    // skips the question.
    if (Cambios_Pendientes() && !Abandonando()) {
        btnCancelar_->setFocus();
        if (!Preguntar(QStringLiteral("Cancel modifications"), TEdicionLista::Pregunta_Cancelar(), true, 0, 3)) {
            event->ignore();
            return;
        }
    }
    // Runs on every close that goes ahead, after a successful accept too.
    edicion_.Cancelar();
    tFormBase::closeEvent(event);
}

/*
 * Edits one member inside the shared record editor. The constructor builds the data page and hands
 * it to Montar, which adds the notes, document and picture pages. Abrir goes through
 * Abrir_Registro, which calls Llenar_Listas and then Cargar_Controles; that in turn calls
 * Cargar_Campos to fill these controls from ds_. On accept, Aceptar_Datos checks the name and
 * date, offers any typed group or contact to its list, writes the fields with Guardar_Controles
 * and posts through the member rules' Grabar. Deleting adds a question about the member's diary
 * entries when there are any.
 */
#include "modules/FormEditarMiembro.h"

#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "modules/ControlesEditor.h"
#include "modules/ListasAuxiliares.h"
#include "tools/BotonFecha.h"
#include "widgets/Avisos.h"
#include "widgets/tFormMdi.h"
#include "widgets/ValidacionEntrada.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace ControlesEditor;

namespace {

// Used both to show a stored date in edFecha_ and to parse the typed text back on save and on
// accept.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

// The masked date edit holds only its separators when empty.
bool Fecha_Vacia(const QString &texto)
{
    // Strips the slashes and the underscores. Anything left that is not whitespace counts as
    // typed, so a half-typed date is not empty and is checked as a date.
    QString cifras = texto;
    cifras.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return cifras.trimmed().isEmpty();
}


}  // namespace

// The base reads through the module query in view mode and writes through the live twin
// QryMiembrosVivo; both come from datos.
TFormEditarMiembro::TFormEditarMiembro(QWidget *owner, TFormModuloDatos &datos)
    : TFormEditarRegistro(owner, datos, reglasMiembro_, *datos.QryMiembros, *datos.QryMiembrosVivo), reglasMiembro_(datos)
{
    setObjectName(QStringLiteral("FormEditarMiembro"));
    Poner_Contexto_Ayuda(32020);
    // Crear_Pagina_Datos runs first, as the argument. This matters because Montar wires
    // mNotasDatos_, which is created on this page, to the memo on the notes page.
    Montar(Crear_Pagina_Datos());
    // Each edit goes to Al_Cambiar. It ignores changes while cargando_ is set or the window is
    // hidden; otherwise it marks the record modified and enables Aceptar according to
    // Puede_Aceptar.
    for (QLineEdit *e : {edNombre_, edFecha_, edIdentificacion_})
        connect(e, &QLineEdit::textChanged, this, &TFormEditarMiembro::Al_Cambiar);
    for (QComboBox *c : {luTipo_, luContacto_}) {
        // Both signals are needed because the combos are editable: picking an item changes the
        // index, while typing changes only the edit text.
        connect(c, &QComboBox::currentIndexChanged, this, &TFormEditarMiembro::Al_Cambiar);
        connect(c, &QComboBox::editTextChanged, this, &TFormEditarMiembro::Al_Cambiar);
    }
    resize(560, 480);
}

QWidget *TFormEditarMiembro::Crear_Pagina_Datos()
{
    auto *pagina = Control<QWidget>("tsDatos", nullptr);
    auto *form = new QFormLayout(pagina);
    // Builds one editable combo row with a button that opens the list's own window and a button
    // that clears the field. The combo pointer is taken by reference, so the member passed in is
    // the one that gets set.
    const auto lista = [this, pagina, form](QComboBox *&combo, const char *nombre, const QString &etiqueta,
                                                         const char *abrir, const char *borrar, TFuncion funcion) {
        combo = Control<QComboBox>(nombre, pagina);
        combo->setEditable(true);
        auto *btnAbrir = Boton(abrir, QStringLiteral("..."), pagina, NombreFuncionPlural(int(funcion)));
        auto *btnBorrar = Boton(borrar, QStringLiteral("X"), pagina, QStringLiteral("Clear the content of the field"));
        Fila_Con_Botones(form, etiqueta, combo, {btnAbrir, btnBorrar});
        connect(btnAbrir, &QPushButton::clicked, this, [this, funcion] { Abrir_Lista(funcion); });
        connect(btnBorrar, &QPushButton::clicked, this, [combo] {
            // Clears both the selection and the typed text, then returns focus to the combo.
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
            combo->setFocus();
        });
    };
    edNombre_ = Control<QLineEdit>("edNombre", pagina);
    edNombre_->setMaxLength(100);
    form->addRow(QStringLiteral("Nom&bre"), edNombre_);
    lista(luTipo_, "luTipo", QStringLiteral("&Grupo"), "BtnTipos", "BtnBorrarTipo", TFuncion::Tipos);
    edFecha_ = Control<QLineEdit>("edFecha", pagina);
    // The input mask fixes where the separators go, which is why an empty date still holds them
    // (see Fecha_Vacia).
    edFecha_->setInputMask(kMascaraFecha);
    auto *btnFecha = Control<tBotonFecha>("BtnFecha", pagina);
    btnFecha->setfVacia(true);
    btnFecha->setTitulo(QStringLiteral("Fecha"));
    btnFecha->setEditComp(edFecha_);
    Fila_Con_Botones(form, QStringLiteral("&Fecha"), edFecha_, {btnFecha});
    // mNotasDatos_ is a base member; Montar keeps it mirrored with the memo on the notes page.
    mNotasDatos_ = Control<QPlainTextEdit>("mNotasDatos", pagina);
    form->addRow(QStringLiteral("&Notas"), mNotasDatos_);
    edIdentificacion_ = Control<QLineEdit>("edIdentificacion", pagina);
    edIdentificacion_->setMaxLength(50);
    form->addRow(QStringLiteral("I&dentificación"), edIdentificacion_);
    lista(luContacto_, "luContacto", QStringLiteral("C&ontacto"), "BtnAgenda", "BtnBorrarContacto", TFuncion::Agenda);
    return pagina;
}

void TFormEditarMiembro::Llenar_Listas()
{
    // The previous flag is saved and restored, so a call made while already loading does not clear
    // the flag early. Refilling can fire index changes, and Al_Cambiar must ignore them.
    const bool cargando = std::exchange(cargando_, true);
    Llenar_Lista(luTipo_, datos_.SesionBds(), Sql_Lista(TFuncion::Tipos));
    Llenar_Lista(luContacto_, datos_.SesionBds(), Sql_Lista(TFuncion::Agenda));
    cargando_ = cargando;
}

void TFormEditarMiembro::Abrir_Lista(TFuncion funcion)
{
    // Both lists are reloaded after the list window closes, not only the one that was opened, so
    // any rows added there show up.
    Abrir_Lista_Auxiliar(this, funcion);
    Llenar_Listas();
}

void TFormEditarMiembro::Cargar_Campos()
{
    const auto campo = [this](const char *nombre) { return ds_->Campo_Por_Nombre(QLatin1String(nombre)); };
    edNombre_->setText(campo("sNombre")->Texto());
    Poner_Lista(luTipo_, campo("pTipo")->Valor());
    Poner_Lista(luContacto_, campo("pContacto")->Valor());
    // A null date becomes an invalid QDate, and the edit is then left empty instead of showing a
    // default date.
    const QDate fecha = campo("Fecha")->Es_Nulo() ? QDate() : campo("Fecha")->Fecha();
    edFecha_->setText(fecha.isValid() ? fecha.toString(kFormatoFecha) : QString());
    edIdentificacion_->setText(campo("sIdentificacion")->Texto());
}

void TFormEditarMiembro::Guardar_Controles()
{
    const auto poner = [this](const char *nombre, const QVariant &v) { ds_->Campo_Por_Nombre(QLatin1String(nombre))->Poner(v); };
    poner("sNombre", edNombre_->text());
    poner("pTipo", Clave_Lista(luTipo_));
    // A contact the list does not hold is no contact.
    poner("pContacto", Clave_Lista(luContacto_));
    // Texto_A_Fecha gives nothing for empty or unparsable text, and that case stores null.
    // Aceptar_Datos has already rejected any non-empty text that is not a valid date.
    const auto fecha = Texto_A_Fecha(edFecha_->text(), kFormatoFecha);
    poner("Fecha", fecha ? QVariant(*fecha) : QVariant());
    const QString identificacion = edIdentificacion_->text();
    // An empty identification is stored as null, not as an empty string.
    poner("sIdentificacion", identificacion.isEmpty() ? QVariant() : QVariant(identificacion));
    // Notes, document and picture are held by the base and written there.
    Guardar_Comunes();
}

void TFormEditarMiembro::Poner_Solo_Lectura(bool soloLectura)
{
    // The base sets the memos, the document button and the navigator first.
    TFormEditarRegistro::Poner_Solo_Lectura(soloLectura);
    for (QLineEdit *e : {edNombre_, edFecha_, edIdentificacion_})
        e->setReadOnly(soloLectura);
    for (QComboBox *c : {luTipo_, luContacto_})
        c->setEnabled(!soloLectura);
    // The buttons that open a list also need the shell's dataset-of-function hook. When it tests
    // false, those buttons stay disabled even in an editable window.
    const bool listas = bool(tFormMdi::Dataset_De_Funcion());
    for (const char *nombre : {"BtnBorrarTipo", "BtnBorrarContacto", "BtnFecha"})
        findChild<QWidget *>(QLatin1String(nombre))->setEnabled(!soloLectura);
    for (const char *nombre : {"BtnTipos", "BtnAgenda"})
        findChild<QWidget *>(QLatin1String(nombre))->setEnabled(!soloLectura && listas);
}

bool TFormEditarMiembro::Puede_Aceptar() const
{
    return TReglasEditarMiembro::Puede_Aceptar(modo_, edNombre_->text());
}

int TFormEditarMiembro::Abrir(int modo, bool copia)
{
    // No preparation step is passed, so adding a member presets no fields.
    return Abrir_Registro(modo, copia, {});
}

void TFormEditarMiembro::showEvent(QShowEvent *event)
{
    TFormEditarRegistro::showEvent(event);
    // A read-only window focuses Cancelar; an editable one focuses the document button when it
    // opens on the document page, and the name otherwise.
    if (!Editable())
        btnCancelar_->setFocus();
    else if (paginas_->currentIndex() == pgDocumento)
        btnEditarDoc_->setFocus();
    else
        edNombre_->setFocus();
}

void TFormEditarMiembro::Aceptar_Datos()
{
    // Warns the user, switches to the data page and focuses the offending control; the window
    // stays open.
    const auto fallo = [this](QWidget *control, const QString &texto) {
        Avisar(QStringLiteral("Warning"), texto, 2);
        paginas_->setCurrentIndex(pgDatos);
        control->setFocus();
    };
    if (edNombre_->text().isEmpty())
        return fallo(edNombre_, QStringLiteral("This field can not be empty"));
    // The date may stay empty, but a date typed must be one.
    if (!Fecha_Vacia(edFecha_->text()) && !Texto_A_Fecha(edFecha_->text(), kFormatoFecha))
        return fallo(edFecha_, QStringLiteral("The date is not valid"));
    try {
        // A group or contact typed that its list lacks is offered to the list first.
        Alta_Lista(this, luTipo_, TFuncion::Tipos, datos_.SesionBds(), Sql_Lista(TFuncion::Tipos));
        Alta_Lista(this, luContacto_, TFuncion::Agenda, datos_.SesionBds(), Sql_Lista(TFuncion::Agenda));
        Guardar_Controles();
        // Grabar receives the Id of the copied member, or -1 when this is not a copy. The window
        // closes only when Grabar returns true.
        if (reglasMiembro_.Grabar(origenCopia_))
            Aceptar_Modal();
    } catch (const std::exception &e) {
        // The window stays open with the row pending.
        Reportar_Excepcion(e);
    }
}

// The base confirmation comes first, and refusing it ends the deletion. A member with no diary
// entries is then deleted without a second question.
bool TFormEditarMiembro::Confirmar_Borrado() const
{
    if (!TFormEditarRegistro::Confirmar_Borrado())
        return false;
    const QString nombre = ds_->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto();
    // The diary-entry count is looked up by the member's Id in the current row.
    const int entradas = reglasMiembro_.Entradas_Diario(ds_->Campo_Por_Nombre(QStringLiteral("Id"))->Entero());
    return entradas == 0
           || Preguntar(QStringLiteral("Warning"), TReglasEditarMiembro::Pregunta_Entradas(nombre, entradas), true, 0, 3);
}

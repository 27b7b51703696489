/*
 * Diary entry editor on the record editor base: the constructor builds one data page (member,
 * description, event and contact look-ups, link, three numbers, notes, date and time) and adds a
 * spreadsheet button to the navigator bar. Cargar_Campos copies the current row into the controls
 * and Guardar_Controles writes them back; Aceptar_Datos validates through TReglasEditarBdPpal,
 * offers typed events or contacts to their lists, then posts with reglasBdPpal_.Grabar. The group,
 * contact and spreadsheet windows are reached through three static function slots, and an empty
 * slot disables its button. listasCambiadas_ records whether the look-up lists changed during one
 * edit.
 */
#include "modules/FormEditarBdPpal.h"

#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "modules/ControlesEditor.h"
#include "tools/BotonFecha.h"
#include "widgets/Avisos.h"
#include "widgets/UtilEdits.h"
#include "widgets/ValidacionEntrada.h"

#include <QDir>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// One format both shows the date and parses it back.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
const QString kCampoVacio = QStringLiteral("This field can not be empty");

QString Texto_Numero(const QVariant &v)
{
    return v.isNull() ? QString() : QLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
}

// Blank text is null; anything else is parsed in the current locale, where a parse failure yields
// 0, which is why Aceptar_Datos checks the numbers before saving.
QVariant Numero(const QString &texto, bool entero)
{
    if (texto.trimmed().isEmpty())
        return {};
    return entero ? QVariant(QLocale().toLongLong(texto.trimmed())) : QVariant(QLocale().toDouble(texto.trimmed()));
}

}  // namespace

using namespace ControlesEditor;

// The steps run in order: Montar takes the built page, Crear_Boton_Hoja needs the navigator bar,
// and Conectar_Cambios needs every control to exist.
TFormEditarBdPpal::TFormEditarBdPpal(QWidget *owner, TFormModuloDatos &datos)
    : TFormEditarRegistro(owner, datos, reglasBdPpal_, *datos.QryPpal, *datos.QryPpalVivo), reglasBdPpal_(datos)
{
    setObjectName(QStringLiteral("FormEditarBdPpal"));
    Poner_Contexto_Ayuda(33020);
    Montar(Crear_Pagina_Datos());
    Crear_Boton_Hoja();
    Conectar_Cambios();
    resize(640, 560);
}

// Each slot is a function-local static shared by all editor windows, and stays empty until
// something assigns it.
std::function<void()> &TFormEditarBdPpal::Abrir_Grupos()
{
    static std::function<void()> abrir;
    return abrir;
}

std::function<void()> &TFormEditarBdPpal::Abrir_Agenda()
{
    static std::function<void()> abrir;
    return abrir;
}

std::function<bool(int, const Dataset &)> &TFormEditarBdPpal::Editar_Hoja_Calculo()
{
    static std::function<bool(int, const Dataset &)> editar;
    return editar;
}

// The entry's spreadsheet button, at the end of the navigator's bar.
void TFormEditarBdPpal::Crear_Boton_Hoja()
{
    // The bar is found by object name; findChild returns null when no child carries it.
    auto *barra = findChild<QWidget *>(QStringLiteral("dxBarNavegador"));
    btnHojaCalc_ = Boton("BtnHojaCalc", QStringLiteral("&Hoja de cálculo"), barra, QStringLiteral("The entry's spreadsheet"));
    btnHojaCalc_->setIcon(QIcon::fromTheme(QStringLiteral("x-office-spreadsheet")));
    connect(btnHojaCalc_, &QPushButton::clicked, this, &TFormEditarBdPpal::Editar_Hoja);
    barra->layout()->addWidget(btnHojaCalc_);
}

// Runs only when a handler is set and ds_ is non-null and active; the handler gets the current
// mode and *ds_.
void TFormEditarBdPpal::Editar_Hoja()
{
    // The workbook is its own BdBlobs row: it is saved by its editor, apart from the entry.
    if (ds_ && ds_->Activo() && Editar_Hoja_Calculo())
        Editar_Hoja_Calculo()(modo_, *ds_);
}

QWidget *TFormEditarBdPpal::Crear_Pagina_Datos()
{
    // The page is built without a parent and handed to Montar.
    auto *pagina = Control<QWidget>("tsDatos", nullptr);
    auto *form = new QFormLayout(pagina);
    luMiembro_ = Control<QComboBox>("luMiembro", pagina);
    form->addRow(QStringLiteral("&Miembro"), luMiembro_);
    edNombre_ = Control<QLineEdit>("edNombre", pagina);
    edNombre_->setMaxLength(150);
    form->addRow(QStringLiteral("&Descripción"), edNombre_);

    luGrupo_ = Control<QComboBox>("luGrupo", pagina);
    // Editable, so an event or contact not yet in its list can be typed; Aceptar_Datos then offers
    // it to the list through Alta_En_Lista.
    luGrupo_->setEditable(true);
    auto *btnGrupos = Boton("BtnGrupos", QStringLiteral("..."), pagina, QStringLiteral("Event groups"));
    auto *btnBorrarGrupo = Boton("BtnBorrarGrupo", QStringLiteral("X"), pagina, QStringLiteral("Clear the field"));
    Fila_Con_Botones(form, QStringLiteral("&Evento"), luGrupo_, {btnGrupos, btnBorrarGrupo});
    luContacto_ = Control<QComboBox>("luContacto", pagina);
    luContacto_->setEditable(true);
    auto *btnAgenda = Boton("BtnAgenda", QStringLiteral("..."), pagina, QStringLiteral("Contacts"));
    auto *btnBorrarContacto = Boton("BtnBorrarContacto", QStringLiteral("X"), pagina, QStringLiteral("Clear the field"));
    Fila_Con_Botones(form, QStringLiteral("Con&tacto"), luContacto_, {btnAgenda, btnBorrarContacto});
    // After the handler returns, the lists are flagged as changed and reloaded so new or renamed
    // items appear in the combos.
    connect(btnGrupos, &QPushButton::clicked, this, [this] {
        Abrir_Grupos()();
        listasCambiadas_ = true;
        Llenar_Listas();
    });
    connect(btnAgenda, &QPushButton::clicked, this, [this] {
        Abrir_Agenda()();
        listasCambiadas_ = true;
        Llenar_Listas();
    });
    connect(btnBorrarGrupo, &QPushButton::clicked, this, [this] { Limpiar_Lista(luGrupo_); });
    connect(btnBorrarContacto, &QPushButton::clicked, this, [this] { Limpiar_Lista(luContacto_); });

    mDoc_ = Control<QPlainTextEdit>("mDoc", pagina);
    mDoc_->setLineWrapMode(QPlainTextEdit::NoWrap);
    mDoc_->setMaximumHeight(48);
    // Lets eventFilter turn Enter and Escape in the link box into the dialog buttons.
    mDoc_->installEventFilter(this);
    btnBuscarFichero_ = Boton("BtnBuscarFichero", QStringLiteral("..."), pagina, QStringLiteral("Buscar fichero en disco"));
    btnEjecutarVinculo_ =
        Boton("BtnEjecutarVinculo", QStringLiteral(">"), pagina, QStringLiteral("Run the program associated to the link"));
    Fila_Con_Botones(form, QStringLiteral("&Vínculo"), mDoc_, {btnBuscarFichero_, btnEjecutarVinculo_});
    connect(btnBuscarFichero_, &QPushButton::clicked, this, &TFormEditarBdPpal::Buscar_Fichero);
    // QUrl::fromUserInput accepts either a local path or a web address, so both kinds of link
    // open.
    connect(btnEjecutarVinculo_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromUserInput(mDoc_->toPlainText().trimmed())); });

    edEntero_ = Control<QLineEdit>("edEntero", pagina);
    Preparar_Edit_Numerico(edEntero_, 0, true);
    edReal_ = Control<QLineEdit>("edReal", pagina);
    Preparar_Edit_Numerico(edReal_, 6, true);
    edMoneda_ = Control<QLineEdit>("edMoneda", pagina);
    Preparar_Edit_Numerico(edMoneda_, 2, true);
    form->addRow(QStringLiteral("Ente&ro"), edEntero_);
    form->addRow(QStringLiteral("Rea&l"), edReal_);
    form->addRow(QStringLiteral("M&oneda"), edMoneda_);
    mNotasDatos_ = Control<QPlainTextEdit>("mNotasDatos", pagina);
    form->addRow(QStringLiteral("&Notas"), mNotasDatos_);

    edFecha_ = Control<QLineEdit>("edFecha", pagina);
    edFecha_->setInputMask(kMascaraFecha);
    auto *btnFecha = Control<tBotonFecha>("BtnFecha", pagina);
    btnFecha->setfVacia(true);
    btnFecha->setTitulo(QStringLiteral("Fecha del historial"));
    btnFecha->setEditComp(edFecha_);
    edHora_ = Control<QLineEdit>("edHora", pagina);
    // Each 9 needs a digit, giving hours, minutes and seconds; "_" shows the unfilled places.
    edHora_->setInputMask(QStringLiteral("99:99:99;_"));
    Fila_Con_Botones(form, QStringLiteral("&Fecha"), edFecha_, {btnFecha});
    form->addRow(QStringLiteral("&Hora"), edHora_);
    return pagina;
}

// textChanged also fires when code sets a text, so loading a record reaches Al_Cambiar too.
void TFormEditarBdPpal::Conectar_Cambios()
{
    for (QLineEdit *e : {edNombre_, edEntero_, edReal_, edMoneda_, edFecha_, edHora_})
        connect(e, &QLineEdit::textChanged, this, &TFormEditarBdPpal::Al_Cambiar);
    connect(mDoc_, &QPlainTextEdit::textChanged, this, [this] {
        // The run button is enabled only while the link holds more than blanks.
        btnEjecutarVinculo_->setEnabled(!mDoc_->toPlainText().trimmed().isEmpty());
        Al_Cambiar();
    });
    for (QComboBox *c : {luMiembro_, luGrupo_, luContacto_}) {
        connect(c, &QComboBox::currentIndexChanged, this, &TFormEditarBdPpal::Al_Cambiar);
        connect(c, &QComboBox::editTextChanged, this, &TFormEditarBdPpal::Al_Cambiar);
    }
}

void TFormEditarBdPpal::Llenar_Listas()
{
    // std::exchange keeps the previous flag, so a refill started during a load leaves cargando_
    // true when it ends.
    const bool cargando = std::exchange(cargando_, true);
    Sesion &s = datos_.SesionBds();
    Llenar_Lista(luMiembro_, s, Sql_Lista(TFuncion::Miembros));
    Llenar_Lista(luGrupo_, s, Sql_Lista(TFuncion::Grupos));
    Llenar_Lista(luContacto_, s, Sql_Lista(TFuncion::Agenda));
    cargando_ = cargando;
}

// Look-ups are placed by key value, numbers shown in the locale, and the single Fecha value split
// into a date text and a time text; an invalid or null value leaves both empty.
void TFormEditarBdPpal::Cargar_Campos()
{
    const auto campo = [this](const char *nombre) { return ds_->Campo_Por_Nombre(QLatin1String(nombre)); };
    Poner_Lista(luMiembro_, campo("pMiembro")->Valor());
    Poner_Lista(luGrupo_, campo("pGrupo")->Valor());
    Poner_Lista(luContacto_, campo("pContacto")->Valor());
    edNombre_->setText(campo("sNombre")->Texto());
    mDoc_->setPlainText(campo("mVinculo")->Texto());
    edEntero_->setText(Texto_Numero(campo("Entero")->Valor()));
    edReal_->setText(Texto_Numero(campo("Real")->Valor()));
    edMoneda_->setText(Texto_Numero(campo("Moneda")->Valor()));
    const QDateTime fecha = campo("Fecha")->FechaHora();
    edFecha_->setText(fecha.isValid() ? fecha.date().toString(kFormatoFecha) : QString());
    edHora_->setText(fecha.isValid() ? TReglasEditarBdPpal::Texto_Hora(fecha.time()) : QString());
}

void TFormEditarBdPpal::Guardar_Controles()
{
    const auto poner = [this](const char *nombre, const QVariant &v) { ds_->Campo_Por_Nombre(QLatin1String(nombre))->Poner(v); };
    poner("pMiembro", Clave_Lista(luMiembro_));
    poner("sNombre", edNombre_->text());
    poner("pGrupo", Clave_Lista(luGrupo_));
    // A contact the list does not hold is no contact.
    poner("pContacto", Clave_Lista(luContacto_));
    // An empty link is stored as null.
    poner("mVinculo", mDoc_->toPlainText().isEmpty() ? QVariant() : QVariant(mDoc_->toPlainText()));
    poner("Entero", Numero(edEntero_->text(), true));
    poner("Real", Numero(edReal_->text(), false));
    poner("Moneda", Numero(edMoneda_->text(), false));
    Guardar_Comunes();
    // Aceptar_Datos validates the date and time text before saving; both parsed values are
    // dereferenced here.
    const auto fecha = Texto_A_Fecha(edFecha_->text(), kFormatoFecha);
    const auto hora = TReglasEditarBdPpal::Leer_Hora(edHora_->text());
    poner("Fecha", TReglasEditarBdPpal::Unir_Fecha_Hora(*fecha, *hora));
}

// Every line edit in the window, the base's included, goes read-only. The group and contact
// buttons also need their handler set, and the spreadsheet button ignores the read-only state.
void TFormEditarBdPpal::Poner_Solo_Lectura(bool soloLectura)
{
    TFormEditarRegistro::Poner_Solo_Lectura(soloLectura);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setReadOnly(soloLectura);
    mDoc_->setReadOnly(soloLectura);
    for (QComboBox *c : {luMiembro_, luGrupo_, luContacto_})
        c->setEnabled(!soloLectura);
    for (const char *nombre : {"BtnBorrarGrupo", "BtnBorrarContacto", "BtnFecha"})
        findChild<QWidget *>(QLatin1String(nombre))->setEnabled(!soloLectura);
    findChild<QWidget *>(QStringLiteral("BtnGrupos"))->setEnabled(!soloLectura && Abrir_Grupos());
    findChild<QWidget *>(QStringLiteral("BtnAgenda"))->setEnabled(!soloLectura && Abrir_Agenda());
    // A new entry has no key for its workbook until it is posted.
    btnHojaCalc_->setEnabled(Editar_Hoja_Calculo() && modo_ != TReglasEditarRegistro::mAnadir);
}

void TFormEditarBdPpal::Habilitar_Por_Pagina()
{
    TFormEditarRegistro::Habilitar_Por_Pagina();
    // Returns early while the page's buttons are not built yet.
    if (!btnBuscarFichero_)
        return;
    // Browsing for a file is only offered in an editable mode on the data page.
    btnBuscarFichero_->setEnabled(Editable() && paginas_->currentIndex() == pgDatos);
    btnEjecutarVinculo_->setEnabled(!mDoc_->toPlainText().trimmed().isEmpty());
}

void TFormEditarBdPpal::Limpiar_Lista(QComboBox *combo)
{
    // An editable combo keeps its typed text after index -1, so the edit text is cleared too.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    combo->setFocus();
}

bool TFormEditarBdPpal::Puede_Aceptar() const
{
    // The rules get the mode, whether a member is chosen and the description.
    return TReglasEditarBdPpal::Puede_Aceptar(modo_, Clave_Lista(luMiembro_).isValid(), edNombre_->text());
}

void TFormEditarBdPpal::Alta_En_Lista(QComboBox *combo, TFuncion funcion)
{
    // Only a key that was missing and then became valid flags the lists as changed; a typed text
    // already in the list leaves the flag alone.
    const bool faltaba = !Clave_Lista(combo).isValid();
    Alta_Lista(this, combo, funcion, datos_.SesionBds(), Sql_Lista(funcion));
    if (faltaba && Clave_Lista(combo).isValid())
        listasCambiadas_ = true;
}

// The flag restarts with each edit. The lambda fills date and time with now; a copy keeps the
// source's member, while a new entry takes the given member or, with miembro -1 and a single
// member in the list, that one.
int TFormEditarBdPpal::Abrir(int modo, bool copia, qint64 miembro)
{
    listasCambiadas_ = false;
    return Abrir_Registro(modo, copia, [this, miembro] {
        edFecha_->setText(QDate::currentDate().toString(kFormatoFecha));
        edHora_->setText(TReglasEditarBdPpal::Texto_Hora(QTime::currentTime()));
        if (origenCopia_ >= 0)
            return;
        if (miembro >= 0)
            Poner_Lista(luMiembro_, miembro);
        else if (luMiembro_->count() == 1)
            luMiembro_->setCurrentIndex(0);
    });
}

void TFormEditarBdPpal::showEvent(QShowEvent *event)
{
    TFormEditarRegistro::showEvent(event);
    // The focus goes to Cancel when the record cannot be edited, to the description once a member
    // is chosen, else to the member.
    if (!Editable())
        btnCancelar_->setFocus();
    else if (Clave_Lista(luMiembro_).isValid())
        edNombre_->setFocus();
    else
        luMiembro_->setFocus();
}

bool TFormEditarBdPpal::Validar_Numeros()
{
    // Checked in order: Entero, Real, Moneda; the first failure shows the data page and focuses
    // that edit.
    const std::pair<QLineEdit *, bool> numeros[] = {{edEntero_, true}, {edReal_, false}, {edMoneda_, false}};
    for (const auto &[edit, entero] : numeros) {
        if (!(entero ? Validar_Entero(edit->text()) : Validar_Real(edit->text()))) {
            paginas_->setCurrentIndex(pgDatos);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void TFormEditarBdPpal::Aceptar_Datos()
{
    using R = TReglasEditarBdPpal;
    // Every failure shows the same empty-field warning; the focus then goes to the description,
    // the date or, for any other failure, the time.
    const R::TFallo fallo =
        R::Validar(edNombre_->text(), Texto_A_Fecha(edFecha_->text(), kFormatoFecha).has_value(), edHora_->text());
    if (fallo != R::TFallo::Ninguno) {
        Avisar(QStringLiteral("Warning"), kCampoVacio, 2);
        paginas_->setCurrentIndex(pgDatos);
        (fallo == R::TFallo::Descripcion ? edNombre_ : fallo == R::TFallo::Fecha ? edFecha_ : edHora_)->setFocus();
        return;
    }
    // Numbers are checked only after the required fields pass.
    if (!Validar_Numeros())
        return;
    try {
        // An event or contact typed that its list lacks is offered to the list first.
        Alta_En_Lista(luGrupo_, TFuncion::Grupos);
        Alta_En_Lista(luContacto_, TFuncion::Agenda);
        Guardar_Controles();
        // origenCopia_ goes to the rules for posting; a false result leaves the window open.
        if (reglasBdPpal_.Grabar(origenCopia_))
            Aceptar_Modal();
    } catch (const std::exception &e) {
        // The window stays open with the row pending.
        Reportar_Excepcion(e);
    }
}

bool TFormEditarBdPpal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == mDoc_ && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // Enter in the link box never inserts a line: it accepts when "&Aceptar" is enabled, and
        // Ctrl+Enter is swallowed doing nothing.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            if (!(tecla->modifiers() & Qt::ControlModifier) && btnAceptar_->isEnabled())
                btnAceptar_->click();
            return true;
        }
        // Escape clicks Cancel, so the close question still applies.
        if (tecla->key() == Qt::Key_Escape) {
            btnCancelar_->click();
            return true;
        }
    }
    return TFormEditarRegistro::eventFilter(objeto, evento);
}

void TFormEditarBdPpal::Buscar_Fichero()
{
    const QString actual = mDoc_->toPlainText().trimmed();
    auto &carpeta = Opciones_Programa().Registro().CarpetaVinculos;
    // The dialog starts at the current link when it names an existing path, else at the remembered
    // folder.
    const QString inicio = QFileInfo::exists(actual) ? actual : carpeta.Texto();
    const QString fichero = QFileDialog::getOpenFileName(this, QStringLiteral("Select a file"), inicio);
    // A cancelled dialog returns an empty name and nothing changes.
    if (fichero.isEmpty())
        return;
    mDoc_->setPlainText(QDir::toNativeSeparators(fichero));
    // The chosen file's folder is saved in the options as the next starting folder.
    carpeta = QFileInfo(fichero).absolutePath();
}

// The picture's file name may go to the link.
void TFormEditarBdPpal::Tras_Cargar_Imagen(const QString &fichero)
{
    // With the option off the link is never touched. An empty link takes the file name at once; a
    // link equal to the file name is left alone; any other link is replaced only if the user
    // answers yes.
    if (!Opciones_Programa().Registro().GuardarPathImgDiario)
        return;
    const QString vinculo = mDoc_->toPlainText();
    if (vinculo.isEmpty()
        || (vinculo != fichero
            && Preguntar(QString(),
                         QStringLiteral("The field \"%1\" is not empty.\r\rDo you want to assign the image file name to that field?")
                             .arg(QStringLiteral("Vínculo")),
                         false, 0, 3)))
        mDoc_->setPlainText(fichero);
}

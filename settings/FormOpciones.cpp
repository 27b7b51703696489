/*
 * Runs the program options dialog, a set of tabs whose controls mirror `o_`, the options record
 * taken from `fichero_`. Tables near the top link each control's object name to a record member
 * through a pointer-to-member. `Mostrar_Registro` (record to controls) and `Leer_Controles`
 * (controls to record) loop over the same tables. Fonts and colours are written into `o_` as soon
 * as their dialogs, opened from the event filter, return. `Aceptar` reads the controls and saves
 * through `fichero_`; any other close makes `Al_Cerrar` restore the snapshot and password memory
 * taken at construction. Being connected to a server decides which pages show, and the security
 * page may ask for the program password.
 */
#include "settings/FormOpciones.h"

#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/EstadoPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/Ip.h"
#include "core/PasswordPrograma.h"
#include "core/ReporteErrores.h"
#include "services/FormAyuda.h"
#include "settings/FormPalabraAcceso.h"
#include "settings/PantallaOpciones.h"
#include "settings/Password.h"
#include "widgets/Avisos.h"
#include "widgets/Idioma.h"
#include "widgets/OpcionesVisuales.h"
#include "widgets/UtilControles.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// One checkbox: the object name it is created and found by, the boolean member of `TOpciones` it
// mirrors, and its caption.
struct TCasillaOpc {
    const char *nombre;
    // Used as `o_.*campo`, so the same entry both sets the checkbox from the record and writes it
    // back.
    TBoolLe TOpciones::*campo;
    const char *caption;
};

// `Casilla` takes its caption from here by name, and `Mostrar_Registro` and `Leer_Controles` find
// each checkbox by the same name. Each entry is created on exactly one page, so those lookups find
// a widget.
const TCasillaOpc kCasillas[] = {
    {"chbPasswordGeneral", &TOpciones::PasswordGeneral, "Al arra&ncar el programa"},
    {"chbPasswordRestaurar", &TOpciones::PasswordRestaurar, "Al &restaurar el programa desde el área de notificación"},
    {"chbPasswordOpciones", &TOpciones::PasswordOpciones, "Para acceder a las &opciones del programa"},
    {"chbPasswordSeguridad", &TOpciones::PasswordSeguridad, "Para cambiar las opciones de seg&uridad"},
    {"chbPosicionVentanas", &TOpciones::PosicionVentanas, "&Recordar su posición y tamaño"},
    {"chbParamVentanas", &TOpciones::ParamVentanas, "R&ecordar sus parámetros básicos"},
    {"chbBotonera", &TOpciones::Botonera, "&Presentar la botonera principal"},
    {"chbNombresBotones", &TOpciones::NombresBotones, "Presenta&r los nombres de los botones"},
    {"chbBarraEstado", &TOpciones::BarraEstado, "Presen&tar la barra de estado"},
    {"chbGridsBold", &TOpciones::GridsBold, "Resaltar te&xto importante en las zonas de datos"},
    {"chbMaximizarMemos", &TOpciones::MaximizarMemos, "Maximizar l&os campos memo con doble click del ratón"},
    {"chbVerRegBorrar", &TOpciones::VerRegBorrar, "Pre&sentar los datos del registro a borrar"},
    {"chbAvisarDatosInseguros", &TOpciones::AvisarDatosInseguros,
     "Presentar un a&viso al cerrar el programa si los datos no se guardan encriptados"},
    {"chbShowHint", &TOpciones::ShowHint, "Presentar ayu&da sensible al ratón"},
    {"chbAvisarBackup", &TOpciones::AvisarBackup,
     "Avisar al i&nicio del programa para hacer una copia de seguridad de los datos"},
    {"chbBarraTareas", &TOpciones::BarraTareas, "Per&mitir iconizar el programa"},
    {"chbIconizarInicio", &TOpciones::IconizarInicio, "Arrancar el programa &iconizado"},
    {"chbPanelTitulo", &TOpciones::PanelTitulo, "&Presentar un panel con el título de las bases de datos principales"},
    {"chbVerTabsInfo", &TOpciones::VerTabsInfo, "Presen&tar el nombre de las ventanas de información"},
    {"chbWrapToolBars", &TOpciones::WrapToolBars, "&Barras de herramientas autoajustables"},
    {"chbConfirmarBorrar", &TOpciones::ConfirmarBorrar, "Pe&dir confirmación antes de borrar un registro"},
    {"chbTextoUsrCabInformes", &TOpciones::TextoUsrCabInformes,
     "&Presentar este texto en la parte superior derecha de los informes"},
    {"chbTextoUsrPieInformes", &TOpciones::TextoUsrPieInformes,
     "P&resentar este texto en la parte inferior izquierda de los informes"},
    {"chbCambiarVentanaInfo", &TOpciones::CambiarVentanaInfo,
     "Ca&mbiar de ventana de información según el contenido del registro actual"},
    {"chbBarraModulosAbiertos", &TOpciones::BarraModulosAbiertos, "Presentar la barra de mód&ulos abiertos"},
    {"chbReducirImgMiembros", &TOpciones::ReducirImgMiembros,
     "&Reducir el tamaño de las imágenes al grabarlas en la base de datos"},
    {"chbReducirImgDiario", &TOpciones::ReducirImgDiario,
     "&Reducir el tamaño de las imágenes al grabarlas en la base de datos"},
    {"ChbGuardarPathImgDiario", &TOpciones::GuardarPathImgDiario, "&Guardar el nombre de las imágenes en el campo Vínculo"},
    {"chbVerHintsModuloFotos", &TOpciones::VerHintsModuloFotos,
     "&Ver información básica de las imágenes al pasar el ratón sobre ellas"},
};

// One font field: the read-only edit that shows it, the font member of `TOpciones` it edits, and
// the caption of its label.
struct TFuenteCampo {
    const char *nombre;
    TFuenteOpc TOpciones::*campo;
    const char *caption;
};

// The screen fonts first: the general font is propagated to the next five.
const TFuenteCampo kFuentes[] = {
    {"edFontForms", &TOpciones::FontForms, "F&uente general de todas las ventanas"},
    {"edFontCabeceraGrids", &TOpciones::FontCabeceraGrids, "Fuente de las ca&beceras de los grids de datos"},
    {"edFontGrids", &TOpciones::FontGrids, "Fu&ente de los grids de datos"},
    {"edFontEdicion", &TOpciones::FontEdicion, "Fue&nte de los campos de edición"},
    {"edFontInfo", &TOpciones::FontInfo, "Fuente de &los campos de información"},
    {"edFontEdicionMemo", &TOpciones::FontEdicionMemo, "Fuen&te de los campos memo ampliados"},
    {"edFontImp", &TOpciones::FontImp, "Fuente &general de la impresora"},
    {"edFontMemoImp", &TOpciones::FontMemoImp, "Fuente de l&os campos Notas en los informes"},
};
// The first six entries of `kFuentes` are the screen fonts placed on the Fuentes tab.
// `Propagar_Fuente` copies entry 0 into entries 1 to 5. Entries 6 and 7 are the printer fonts,
// placed on the Informes tab.
constexpr int kFuentesPantalla = 6;

// One colour field: the read-only edit that shows the colour, the colour member it edits, and the
// caption of its label.
struct TColorCampo {
    const char *nombre;
    TColorLe TOpciones::*campo;
    const char *caption;
};

// All five entries are laid out, in this order, on the Colores tab by `Pagina_Apariencia`.
const TColorCampo kColores[] = {
    {"edColorTextoResaltado", &TOpciones::ColorTextoResaltado, "C&olor para resaltar el texto importante"},
    {"edColorGrids", &TOpciones::ColorGrids, "Co&lor de los grids de datos"},
    {"edColorEspecialGrids", &TOpciones::ColorEspecialGrids, "Colo&r de columnas especiales en grids de datos"},
    {"edColorControlesInfo", &TOpciones::ColorControlesInfo, "Color de los ca&mpos de información"},
    {"edColorCamposConFoco", &TOpciones::ColorCamposConFoco, "Color &de los campos de edición con foco"},
};

// Linear search of a static table by object name; the result points into the table. It returns
// nullptr when the name is absent, which `eventFilter` relies on to tell font edits from colour
// edits.
template <typename T, size_t N>
const T *Buscar_Campo(const T (&tabla)[N], const QString &nombre)
{
    const auto it = std::find_if(std::begin(tabla), std::end(tabla),
                                 [&](const T &c) { return nombre == QLatin1String(c.nombre); });
    return it == std::end(tabla) ? nullptr : it;
}

// The tabs last used, for the next opening in this run.
struct TPaginasRecordadas {
    // -1 means no tab has been remembered yet, so the constructor keeps the first page it chose.
    int principal = -1;
    // Index of the Ventanas sub-tab; 0 selects its first tab.
    int ventanas = 0;
    // Index of the Apariencia sub-tab; 0 selects the Fuentes tab.
    int apariencia = 0;
};
// A file-scope value, so it lasts only while the program runs. `Al_Cerrar` rewrites it on every
// close, accepted or not.
TPaginasRecordadas paginasRecordadas;

// Floor applied by `Pixels` to the maximum image sizes.
constexpr int kPixelsMinimo = 32;

// Adds one radio button per item, in list order. The position of an item in the list is the index
// that `Indice_Radio` and `Marcar_Radio` use. Radio buttons sharing a parent are mutually
// exclusive.
QGroupBox *Grupo_Radio(QWidget *padre, const char *nombre, const QString &titulo, const QStringList &items)
{
    auto *g = new QGroupBox(titulo, padre);
    g->setObjectName(QLatin1String(nombre));
    auto *capa = new QVBoxLayout(g);
    for (const QString &item : items)
        capa->addWidget(new QRadioButton(item, g));
    return g;
}

QList<QRadioButton *> Botones_Radio(const QGroupBox *g)
{
    // Direct children only, in the order `Grupo_Radio` added them.
    return g->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

// Returns 0 when no button is checked, so an untouched group reads as its first option.
int Indice_Radio(const QGroupBox *g)
{
    const auto botones = Botones_Radio(g);
    for (int i = 0; i < botones.size(); ++i) {
        if (botones[i]->isChecked())
            return i;
    }
    return 0;
}

void Marcar_Radio(QGroupBox *g, int indice)
{
    const auto botones = Botones_Radio(g);
    // The index is clamped into range. With five buttons, 7 checks the last one and -1 checks the
    // first.
    botones.value(std::clamp(indice, 0, int(botones.size()) - 1))->setChecked(true);
}

QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto, QWidget *control)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    // The buddy lets the `&` mnemonic in the label's text move focus to the control.
    l->setBuddy(control);
    return l;
}

QLineEdit *Edit(QWidget *padre, const char *nombre, int longitud)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    // Caps how many characters can be typed; the callers pass the length each option allows.
    e->setMaxLength(longitud);
    return e;
}

QPushButton *Boton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    return b;
}

// Tabs are appended in call order, so a tab's index follows the order the pages are built in.
QWidget *Pagina(QTabWidget *padre, const char *nombre, const QString &titulo)
{
    auto *p = new QWidget(padre);
    p->setObjectName(QLatin1String(nombre));
    padre->addTab(p, titulo);
    return p;
}

// A whole number typed in an edit; below the minimum, or not a number, gives the minimum.
int Pixels(const QLineEdit *edit)
{
    bool ok = false;
    const int valor = edit->text().trimmed().toInt(&ok);
    // For example " 800 " gives 800, "15" gives 32, and "abc" gives 32.
    return ok && valor >= kPixelsMinimo ? valor : kPixelsMinimo;
}

// Help topic for each main page, looked up by the page's object name. A name not listed falls back
// to 4105.
int Ayuda_Pagina(const QString &pagina)
{
    static const QHash<QString, int> temas{
        {QStringLiteral("tsServidor"), 41102}, {QStringLiteral("tsGeneral"), 4110},
        {QStringLiteral("tsVentanas"), 4112},  {QStringLiteral("tsApariencia"), 4113},
        {QStringLiteral("tsDirectorios"), 4114}, {QStringLiteral("tsInicio"), 4120},
        {QStringLiteral("tsSeguridad"), 4150}};
    return temas.value(pagina, 4105);
}

} // namespace

// `copia_` is the snapshot `Al_Cerrar` restores when the dialog is not accepted, and
// `memoriaPassword_` is the password state it restores. `pedirSeguridad_` is read once here.
// Ticking "chbPasswordSeguridad" during this session therefore does not lock the security page
// until the next opening.
TFormOpciones::TFormOpciones(TFicheroOpciones &fichero, const QStringList &skins, const QList<TPais> &paises,
                             QWidget *owner)
    : tFormBase(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), fichero_(fichero), o_(fichero.Registro()),
      copia_(fichero.Registro()), memoriaPassword_(Password_Programa().Password_Memoria()),
      conectado_(Estado_Programa().Conectado()), pedirSeguridad_(o_.PasswordSeguridad)
{
    setObjectName(QStringLiteral("FormOpciones"));
    setWindowTitle(QStringLiteral("Program options - %1").arg(Nombre_Producto()));
    Marcar_Dato(this);
    // Must run before the next lines, because it creates `cbSkins_` and `luPais_`.
    Crear_Paginas();
    // An empty skin list still gives one entry, so the clamped `Skin` index always lands on an
    // item.
    cbSkins_->addItems(skins.isEmpty() ? QStringList{QStringLiteral("Default")} : skins);
    // The blank first entry, with id 0, stands for no country. Limpiar, Backspace and the period
    // key select it, and so does an id that `Mostrar_Registro` cannot find.
    luPais_->addItem(QString(), 0);
    for (const TPais &p : paises)
        luPais_->addItem(p.nombre, p.id);
    Marcar_Dato(cbSkins_);
    Marcar_Dato(luPais_);
    // Runs after the combos are filled, since it clamps and looks up within their items.
    Mostrar_Registro();

    // Shows or hides a main tab found by its page's object name.
    const auto visible = [this](const char *nombre, bool si) {
        paginas_->setTabVisible(paginas_->indexOf(findChild<QWidget *>(QLatin1String(nombre))), si);
    };
    // The server page exists only while connected and the directories page only while not;
    // `Leer_Controles` reads each page only in its own case.
    visible("tsServidor", conectado_);
    visible("tsDirectorios", !conectado_);
    // Hidden while connected; `Cambiar_Password` likewise leaves "chbPasswordGeneral" alone in
    // that case.
    for (const char *nombre : {"grpBackup", "chbPasswordGeneral", "chbAvisarDatosInseguros"})
        findChild<QWidget *>(QLatin1String(nombre))->setVisible(!conectado_);
    const int recordada = paginasRecordadas.principal;
    // The starting page is Servidor when connected and General otherwise, since each of them is
    // hidden in the other case.
    const int primera = paginas_->indexOf(findChild<QWidget *>(conectado_ ? QStringLiteral("tsServidor")
                                                                          : QStringLiteral("tsGeneral")));
    paginasVentanas_->setCurrentIndex(paginasRecordadas.ventanas);
    paginasApariencia_->setCurrentIndex(paginasRecordadas.apariencia);
    paginas_->setCurrentIndex(primera);
    // `Cambio_Pagina` returns to `paginaAnterior_` when the security password is refused, so it
    // must hold a visible page before any switch.
    paginaAnterior_ = primera;
    // Connected first: a remembered security page asks its password too.
    connect(paginas_, &QTabWidget::currentChanged, this, &TFormOpciones::Cambio_Pagina);
    // The remembered tab is used only if it is visible now. For example, tab 4 (Directorios)
    // remembered while disconnected is skipped once connected. Switching fires `Cambio_Pagina`,
    // which may ask for the password and fall back to `primera`.
    if (recordada >= 0 && paginas_->isTabVisible(recordada))
        paginas_->setCurrentIndex(recordada);
    // The sub-tabs only refresh enabled states; the appearance reset buttons depend on which
    // Apariencia sub-tab is current.
    for (QTabWidget *sub : {paginasVentanas_, paginasApariencia_})
        connect(sub, &QTabWidget::currentChanged, this, &TFormOpciones::Actualizar_Estados);
    // Set from the page actually current, which may be the restored one rather than `primera`.
    Poner_Contexto_Ayuda(Ayuda_Pagina(paginas_->currentWidget()->objectName()));
    Actualizar_Estados();
}

void TFormOpciones::Abrir_En_Seguridad()
{
    // `setCurrentWidget` emits `currentChanged`, so the security password is still asked through
    // `Cambio_Pagina`.
    paginas_->setCurrentWidget(findChild<QWidget *>(QStringLiteral("tsSeguridad")));
}

void TFormOpciones::Aplicar_Apariencia()
{
    // After the base pass, the font edits are repainted from `o_`, so each one shows its own
    // option's font and colour.
    tFormBase::Aplicar_Apariencia();
    Mostrar_Fuentes();
}

// ---- Pages ----

void TFormOpciones::Crear_Paginas()
{
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    paginas_ = new QTabWidget(central);
    paginas_->setObjectName(QStringLiteral("PageControl"));
    // The order here fixes the tab indices, which `paginasRecordadas.principal` stores between
    // openings.
    const std::pair<const char *, const char *> paginas[] = {
        {"tsServidor", "Servidor"}, {"tsGeneral", "General"},       {"tsVentanas", "Ventanas"},
        {"tsApariencia", "Apariencia"}, {"tsDirectorios", "Directorios"}, {"tsInicio", "Inicio"},
        {"tsSeguridad", "Seguridad"}};
    for (const auto &[nombre, titulo] : paginas) {
        QWidget *p = Pagina(paginas_, nombre, QString::fromUtf8(titulo));
        auto *capa = new QVBoxLayout(p);
        const QString n = QLatin1String(nombre);
        // Any name not matched earlier falls through to the security page.
        QWidget *contenido = n == QLatin1String("tsServidor")      ? Pagina_Servidor()
                             : n == QLatin1String("tsGeneral")     ? Pagina_General()
                             : n == QLatin1String("tsVentanas")    ? Pagina_Ventanas()
                             : n == QLatin1String("tsApariencia")  ? Pagina_Apariencia()
                             : n == QLatin1String("tsDirectorios") ? Pagina_Directorios()
                             : n == QLatin1String("tsInicio")      ? Pagina_Inicio()
                                                                   : Pagina_Seguridad();
        // The content is built without a parent and moved into the tab page here.
        contenido->setParent(p);
        capa->addWidget(contenido);
    }
    columna->addWidget(paginas_, 1);
    // The row of buttons sits below the tabs, outside them.
    columna->addWidget(Botonera());
    setCentralWidget(central);
}

QCheckBox *TFormOpciones::Casilla(QWidget *padre, const char *nombre)
{
    // Dereferenced without a check, so `nombre` must be an entry of `kCasillas`.
    const TCasillaOpc *c = Buscar_Campo(kCasillas, QLatin1String(nombre));
    auto *chb = new QCheckBox(QString::fromUtf8(c->caption), padre);
    chb->setObjectName(QLatin1String(nombre));
    return chb;
}

// A read-only edit that shows a font. The event filter opens the font dialog when it is clicked or
// gets Return or Space.
QLineEdit *TFormOpciones::Edit_Fuente(QWidget *padre, const char *nombre)
{
    auto *e = Edit(padre, nombre, 80);
    e->setReadOnly(true);
    e->setCursor(Qt::PointingHandCursor);
    e->installEventFilter(this);
    Marcar_Dato(e);
    return e;
}

// Same as `Edit_Font` but for a colour, shown by `Poner_Color_Control` rather than as text.
QLineEdit *TFormOpciones::Edit_Color(QWidget *padre, const char *nombre)
{
    auto *e = Edit(padre, nombre, 0);
    e->setReadOnly(true);
    e->setCursor(Qt::PointingHandCursor);
    e->installEventFilter(this);
    return e;
}

QWidget *TFormOpciones::Pagina_General()
{
    auto *w = new QWidget;
    auto *capa = new QVBoxLayout(w);
    for (const char *n : {"chbConfirmarBorrar", "chbVerRegBorrar", "chbMaximizarMemos", "chbShowHint", "chbGridsBold",
                          "chbCambiarVentanaInfo", "chbVerTabsInfo", "chbPanelTitulo"})
        capa->addWidget(Casilla(w, n));
    auto *backup = new QGroupBox(QStringLiteral(" Copia de seguridad "), w);
    backup->setObjectName(QStringLiteral("grpBackup"));
    auto *capaBackup = new QVBoxLayout(backup);
    capaBackup->addWidget(Casilla(backup, "chbAvisarBackup"));
    seDiasBackup_ = new QSpinBox(backup);
    seDiasBackup_->setObjectName(QStringLiteral("seDiasBackup"));
    // From 1 to 99 days; the arrows move in steps of 5.
    seDiasBackup_->setRange(1, 99);
    seDiasBackup_->setSingleStep(5);
    auto *fila = new QHBoxLayout;
    fila->addWidget(Etiqueta(backup, "LblDiasBackup", QStringLiteral("Días entre c&opias"), seDiasBackup_));
    fila->addWidget(seDiasBackup_);
    fila->addStretch();
    capaBackup->addLayout(fila);
    capa->addWidget(backup);
    capa->addStretch();
    // Connected to `clicked`, not `toggled`, so only the user's clicks warn. The `setChecked`
    // calls in `Mostrar_Registro` do not.
    for (const char *n : {"chbConfirmarBorrar", "chbVerRegBorrar"})
        connect(w->findChild<QCheckBox *>(QLatin1String(n)), &QCheckBox::clicked, this,
                &TFormOpciones::Avisar_Borrado_Sin_Confirmar);
    // Connected to `toggled`, so the days spin box also follows when `Mostrar_Registro` sets the
    // box.
    connect(backup->findChild<QCheckBox *>(QStringLiteral("chbAvisarBackup")), &QCheckBox::toggled, this,
            &TFormOpciones::Actualizar_Estados);
    return w;
}

QWidget *TFormOpciones::Pagina_Ventanas()
{
    // The sub-tab widget itself becomes the content of the Ventanas page.
    paginasVentanas_ = new QTabWidget;
    paginasVentanas_->setObjectName(QStringLiteral("PageControlVentanas"));

    QWidget *todas = Pagina(paginasVentanas_, "tsTodas", QStringLiteral("Todas"));
    auto *capa = new QVBoxLayout(todas);
    for (const char *n : {"chbPosicionVentanas", "chbParamVentanas", "chbBotonera", "chbNombresBotones"})
        capa->addWidget(Casilla(todas, n));
    cbPosBotonera_ = new QComboBox(todas);
    cbPosBotonera_->setObjectName(QStringLiteral("cbPosBotonera"));
    // Index 0 to 3 here stands for `PosBotonera` 1 to 4: Top, Bottom, Left, Right.
    cbPosBotonera_->addItems({QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Left"),
                              QStringLiteral("Right")});
    auto *fila = new QHBoxLayout;
    fila->addWidget(Etiqueta(todas, "LblPosBotonera", QStringLiteral("Posi&ción de la botonera"), cbPosBotonera_));
    fila->addWidget(cbPosBotonera_);
    fila->addStretch();
    capa->addLayout(fila);
    for (const char *n : {"chbBarraEstado", "chbBarraModulosAbiertos", "chbWrapToolBars", "chbBarraTareas",
                          "chbIconizarInicio"})
        capa->addWidget(Casilla(todas, n));
    capa->addStretch();

    QWidget *imagenes = Pagina(paginasVentanas_, "tsImagenes", QStringLiteral("Imágenes"));
    auto *capaImg = new QVBoxLayout(imagenes);
    // Each tuple holds: group name, title, checkbox, label, and size edit. The Miembros and Diario
    // groups share this layout.
    const std::tuple<const char *, const char *, const char *, const char *, const char *> grupos[] = {
        {"grpImgMiembros", "Miembros", "chbReducirImgMiembros", "LblNumaxPixelsImgMiembros", "edNumaxPixelsImgMiembros"},
        {"grpImgDiario", "Diario", "chbReducirImgDiario", "LblNumaxPixelsImgDiario", "edNumaxPixelsImgDiario"}};
    for (const auto &[grupo, titulo, casilla, etiqueta, edit] : grupos) {
        auto *g = new QGroupBox(QStringLiteral(" %1 ").arg(QLatin1String(titulo)), imagenes);
        g->setObjectName(QLatin1String(grupo));
        auto *capaG = new QVBoxLayout(g);
        capaG->addWidget(Casilla(g, casilla));
        auto *ed = Edit(g, edit, 5);
        // Allows 0 to 99999 while typing; `Pixels` raises anything below 32 when the value is
        // read.
        ed->setValidator(new QIntValidator(0, 99999, ed));
        auto *f = new QHBoxLayout;
        f->addWidget(Etiqueta(g, etiqueta, QStringLiteral("Tamaño má&ximo en píxeles"), ed));
        f->addWidget(ed);
        f->addStretch();
        capaG->addLayout(f);
        capaImg->addWidget(g);
    }
    // Only the Diario group has this extra checkbox, so it is added after the loop that builds the
    // shared part.
    imagenes->findChild<QGroupBox *>(QStringLiteral("grpImgDiario"))->layout()->addWidget(Casilla(imagenes, "ChbGuardarPathImgDiario"));
    capaImg->addWidget(Casilla(imagenes, "chbVerHintsModuloFotos"));
    capaImg->addStretch();

    QWidget *agenda = Pagina(paginasVentanas_, "tsAgenda", QStringLiteral("Agenda"));
    auto *formAgenda = new QFormLayout(agenda);
    auto *poblacion = Edit(agenda, "edPoblacionDef", 40);
    auto *provincia = Edit(agenda, "edProvinciaDef", 30);
    luPais_ = new QComboBox(agenda);
    luPais_->setObjectName(QStringLiteral("luPais"));
    // The filter lets Backspace and the period key clear the country (see `eventFilter`).
    luPais_->installEventFilter(this);
    auto *limpiar = Boton(agenda, "BtnLimpiarPais", QStringLiteral("&Limpiar"));
    // Index 0 is the blank "no country" entry.
    connect(limpiar, &QPushButton::clicked, this, [this] { luPais_->setCurrentIndex(0); });
    auto *filaPais = new QHBoxLayout;
    filaPais->addWidget(luPais_, 1);
    filaPais->addWidget(limpiar);
    formAgenda->addRow(Etiqueta(agenda, "LblPoblacionDef", QStringLiteral("P&oblación"), poblacion), poblacion);
    formAgenda->addRow(Etiqueta(agenda, "LblProvinciaDef", QStringLiteral("P&rovincia"), provincia), provincia);
    formAgenda->addRow(Etiqueta(agenda, "LblPais", QStringLiteral("&País"), luPais_), filaPais);

    QWidget *referenciados = Pagina(paginasVentanas_, "tsCamposReferenciados", QStringLiteral("Campos referenciados"));
    auto *capaRef = new QVBoxLayout(referenciados);
    rgEdicionLookup_ = Grupo_Radio(referenciados, "rgEdicionLookup", QStringLiteral(" Modo de edición "),
                                   {QStringLiteral("&Elegir de la lista desplegable"),
                                    QStringLiteral("E&scribir el texto del campo")});
    rgFiltroLookup_ = Grupo_Radio(referenciados, "rgFiltroLookup", QStringLiteral(" Filtrado incremental de datos "),
                                  {QStringLiteral("&Desde el principio del texto"),
                                   QStringLiteral("En &cualquier parte del texto")});
    capaRef->addWidget(rgEdicionLookup_);
    capaRef->addWidget(rgFiltroLookup_);
    capaRef->addStretch();

    QWidget *informes = Pagina(paginasVentanas_, "tsInformes", QStringLiteral("Informes"));
    auto *capaInf = new QVBoxLayout(informes);
    capaInf->addWidget(Casilla(informes, "chbTextoUsrCabInformes"));
    capaInf->addWidget(Edit(informes, "edTextoUsrCabInformes", 50));
    capaInf->addWidget(Casilla(informes, "chbTextoUsrPieInformes"));
    capaInf->addWidget(Edit(informes, "edTextoUsrPieInformes", 50));
    auto *formInf = new QFormLayout;
    for (const char *n : {"edFontImp", "edFontMemoImp"}) {
        QLineEdit *ed = Edit_Fuente(informes, n);
        // The label name drops the "ed" prefix: "edFontImp" gives "LblFontImp".
        formInf->addRow(Etiqueta(informes, QByteArray("Lbl").append(n + 2).constData(),
                                 QString::fromUtf8(Buscar_Campo(kFuentes, QLatin1String(n))->caption), ed),
                        ed);
    }
    capaInf->addLayout(formInf);
    capaInf->addStretch();
    // `findChild` searches recursively, so it reaches the checkboxes on every Ventanas sub-tab.
    for (const char *n : {"chbBotonera", "chbBarraTareas", "chbReducirImgMiembros", "chbReducirImgDiario",
                          "chbTextoUsrCabInformes", "chbTextoUsrPieInformes"})
        connect(paginasVentanas_->findChild<QCheckBox *>(QLatin1String(n)), &QCheckBox::toggled, this,
                &TFormOpciones::Actualizar_Estados);
    return paginasVentanas_;
}

QWidget *TFormOpciones::Pagina_Apariencia()
{
    auto *w = new QWidget;
    auto *capa = new QVBoxLayout(w);
    // Its items are added by the constructor from the list passed in.
    cbSkins_ = new QComboBox(w);
    cbSkins_->setObjectName(QStringLiteral("cbSkins"));
    auto *fila = new QHBoxLayout;
    fila->addWidget(Etiqueta(w, "LblSkins", QStringLiteral("Interfa&z de las ventanas del programa"), cbSkins_));
    fila->addWidget(cbSkins_, 1);
    capa->addLayout(fila);
    paginasApariencia_ = new QTabWidget(w);
    paginasApariencia_->setObjectName(QStringLiteral("PageControlApariencia"));
    capa->addWidget(paginasApariencia_, 1);

    QWidget *fuentes = Pagina(paginasApariencia_, "tsFuentes", QStringLiteral("Fuentes"));
    auto *capaFuentes = new QVBoxLayout(fuentes);
    auto *form = new QFormLayout;
    // Only the screen fonts go here; the printer fonts are on the Informes tab.
    for (int i = 0; i < kFuentesPantalla; ++i) {
        QLineEdit *ed = Edit_Fuente(fuentes, kFuentes[i].nombre);
        form->addRow(Etiqueta(fuentes, QByteArray("Lbl").append(kFuentes[i].nombre + 2).constData(),
                              QString::fromUtf8(kFuentes[i].caption), ed),
                     ed);
    }
    capaFuentes->addLayout(form);
    auto *propagar = Boton(fuentes, "BtnPropagarFuente", QStringLiteral("&Propagar tipo de fuente general"));
    connect(propagar, &QPushButton::clicked, this, &TFormOpciones::Propagar_Fuente);
    capaFuentes->addWidget(propagar, 0, Qt::AlignLeft);
    capaFuentes->addStretch();

    QWidget *colores = Pagina(paginasApariencia_, "tsColores", QStringLiteral("Colores"));
    auto *formColores = new QFormLayout(colores);
    for (const TColorCampo &c : kColores) {
        QLineEdit *ed = Edit_Color(colores, c.nombre);
        // For example "edColorGrids" gives the label "LblColorGrids".
        formColores->addRow(Etiqueta(colores, QByteArray("Lbl").append(c.nombre + 2).constData(),
                                     QString::fromUtf8(c.caption), ed),
                            ed);
    }
    return w;
}

QWidget *TFormOpciones::Pagina_Directorios()
{
    auto *w = new QWidget;
    auto *form = new QFormLayout(w);
    auto *backup = Edit(w, "edDirBackup", 255);
    Marcar_Dato(backup);
    auto *elegir = Boton(w, "BtnDirBackup", QStringLiteral("..."));
    Marcar_Dato(elegir);
    connect(elegir, &QPushButton::clicked, this, &TFormOpciones::Elegir_Carpeta_Backup);
    auto *fila = new QHBoxLayout;
    fila->addWidget(backup, 1);
    fila->addWidget(elegir);
    form->addRow(Etiqueta(w, "LblDirBackup", QStringLiteral("&Directorio de las copias de seguridad"), backup), fila);
    auto *datos = Edit(w, "edCarpetaDatos", 32767);
    datos->setReadOnly(true);
    // Shown for information only; `Leer_Controles` never reads it back.
    datos->setText(QDir::toNativeSeparators(Carpeta_Datos()));
    Marcar_Dato(datos);
    form->addRow(Etiqueta(w, "LblCarpetaDatos", QStringLiteral("Carpeta de los da&tos"), datos), datos);
    return w;
}

QWidget *TFormOpciones::Pagina_Inicio()
{
    auto *w = new QWidget;
    auto *capa = new QVBoxLayout(w);
    // Button order matches `InicioProg` values 0 to 2.
    rgInicioProg_ = Grupo_Radio(
        w, "rgInicioProg", QStringLiteral(" Arrancar el programa "),
        {QStringLiteral("Cuando &sea ejecutado desde el menú de inicio de Windows"),
         QStringLiteral("Ca&da vez que se inicie Windows"),
         QStringLiteral("C&uando se inicie Windows si el programa estaba ejecutándose al cerrar Windows")});
    // Button order matches `VentanaIni` values 0 to 4.
    rgVentanaIni_ = Grupo_Radio(w, "rgVentanaIni", QStringLiteral(" Presentar la siguiente ventana al abrir el programa "),
                                {QStringLiteral("Miembros"), QStringLiteral("Diario"), QStringLiteral("Fotos"),
                                 QStringLiteral("&La que se estuviera presentando al cerrar el programa"),
                                 QStringLiteral("&Ninguna")});
    capa->addWidget(rgInicioProg_);
    capa->addWidget(rgVentanaIni_);
    capa->addStretch();
    return w;
}

QWidget *TFormOpciones::Pagina_Seguridad()
{
    auto *w = new QWidget;
    auto *capa = new QVBoxLayout(w);
    grpPassword_ = new QGroupBox(QStringLiteral(" Solicitar la clave de acceso "), w);
    grpPassword_->setObjectName(QStringLiteral("grpPassword"));
    auto *capaGrupo = new QVBoxLayout(grpPassword_);
    for (const char *n : {"chbPasswordGeneral", "chbPasswordRestaurar", "chbPasswordOpciones", "chbPasswordSeguridad"})
        capaGrupo->addWidget(Casilla(grpPassword_, n));
    capa->addWidget(grpPassword_);
    // Its text depends on whether a password exists; `Actualizar_Estados` sets it.
    btnPassword_ = Boton(w, "BtnPassword", QString());
    btnEliminarPassword_ = Boton(w, "BtnEliminarPassword", QStringLiteral("Eli&minar la clave de acceso"));
    auto *fila = new QHBoxLayout;
    fila->addWidget(btnPassword_);
    fila->addWidget(btnEliminarPassword_);
    fila->addStretch();
    capa->addLayout(fila);
    capa->addWidget(Casilla(w, "chbAvisarDatosInseguros"));
    capa->addStretch();
    auto *opciones = grpPassword_->findChild<QCheckBox *>(QStringLiteral("chbPasswordOpciones"));
    auto *seguridad = grpPassword_->findChild<QCheckBox *>(QStringLiteral("chbPasswordSeguridad"));
    // Asking for the password at the options and asking for it at the security options exclude
    // each other: ticking one unticks the other. Unticking leaves the other as it is, so the two
    // slots do not loop.
    connect(opciones, &QCheckBox::toggled, seguridad, [seguridad](bool si) {
        if (si)
            seguridad->setChecked(false);
    });
    connect(seguridad, &QCheckBox::toggled, opciones, [opciones](bool si) {
        if (si)
            opciones->setChecked(false);
    });
    connect(btnPassword_, &QPushButton::clicked, this, &TFormOpciones::Cambiar_Password);
    connect(btnEliminarPassword_, &QPushButton::clicked, this, &TFormOpciones::Eliminar_Password);
    return w;
}

QWidget *TFormOpciones::Pagina_Servidor()
{
    auto *w = new QWidget;
    auto *capa = new QVBoxLayout(w);
    auto *form = new QFormLayout;
    auto *host = Edit(w, "edHost", 255);
    auto *ip = Edit(w, "edIP", 15);
    ip->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,3}){0,3}")), ip));
    auto *puerto = Edit(w, "edPuerto", 5);
    // Ports 1 to 65535.
    puerto->setValidator(new QIntValidator(1, 65535, puerto));
    auto *usuario = Edit(w, "edUsuario", 15);
    for (QLineEdit *e : {host, ip, puerto, usuario})
        Marcar_Dato(e);
    form->addRow(Etiqueta(w, "LblHost", QStringLiteral("No&mbre del ordenador"), host), host);
    form->addRow(Etiqueta(w, "LblIP", QStringLiteral("&Dirección IP"), ip), ip);
    form->addRow(Etiqueta(w, "LblPuerto", QStringLiteral("&Puerto de acceso"), puerto), puerto);
    form->addRow(Etiqueta(w, "LblUsuario", QStringLiteral("&Nombre de usuario"), usuario), usuario);
    capa->addLayout(form);
    // Red local is index 0 and Internet is index 1. `Leer_Servidor` turns these into the values 0
    // and 6, as the connection record uses for compression.
    rgTipoConexion_ = Grupo_Radio(w, "rgTipoConexion", QStringLiteral(" Tipo de conexión "),
                                  {QStringLiteral("&Red local"), QStringLiteral("&Internet")});
    capa->addWidget(rgTipoConexion_);
    capa->addStretch();
    return w;
}

QWidget *TFormOpciones::Botonera()
{
    auto *w = new QWidget;
    auto *fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    auto *defecto = Boton(w, "BtnDefecto", QStringLiteral("De&fecto"));
    auto *apariencia = Boton(w, "BtnInicializarApariencia", QStringLiteral("&Inicializar apariencia por defecto"));
    auto *fuentes = Boton(w, "BtnInicializarFuentes", QStringLiteral("Iniciali&zar fuentes por defecto"));
    auto *colores = Boton(w, "BtnInicializarColores", QStringLiteral("Iniciali&zar colores por defecto"));
    auto *aceptar = Boton(w, "BtnAceptar", QStringLiteral("&Aceptar"));
    aceptar->setDefault(true);
    auto *cancelar = Boton(w, "BtnCancelar", QStringLiteral("&Cancelar"));
    auto *ayuda = Boton(w, "BtnAyuda", QStringLiteral("A&yuda"));
    for (QPushButton *b : {defecto, apariencia, fuentes, colores})
        fila->addWidget(b);
    fila->addStretch();
    for (QPushButton *b : {aceptar, cancelar, ayuda})
        fila->addWidget(b);
    connect(defecto, &QPushButton::clicked, this, &TFormOpciones::Defecto);
    // The three reset buttons share `Apariencia_Defecto`; the two flags select fonts, colours, or
    // both.
    connect(apariencia, &QPushButton::clicked, this, [this] {
        Apariencia_Defecto(true, true, QStringLiteral("Warning: default appearance values are going to be assigned "
                                                      "to the program.\r\rDo you want to get default appearance values?"));
    });
    connect(fuentes, &QPushButton::clicked, this, [this] {
        Apariencia_Defecto(true, false, QStringLiteral("Warning: default fonts are going to be assigned to the "
                                                       "program.\r\rDo you want get default fonts?"));
    });
    connect(colores, &QPushButton::clicked, this, [this] {
        Apariencia_Defecto(false, true, QStringLiteral("Warning: default colors are going to be assigned to the "
                                                       "program.\r\rDo you want to get default colors?"));
    });
    connect(aceptar, &QPushButton::clicked, this, &TFormOpciones::Aceptar);
    // Cancelling leaves `aceptado_` false, so `Al_Cerrar` restores the snapshot.
    connect(cancelar, &QPushButton::clicked, this, &tFormBase::Cancelar_Modal);
    connect(ayuda, &QPushButton::clicked, this, [this] { TFormAyuda::Global()->Mostrar_Tema(Contexto_Ayuda()); });
    return w;
}

// ---- Record and controls ----

void TFormOpciones::Mostrar_Registro()
{
    // Each checkbox is set from its record member through the table's pointer-to-member.
    for (const TCasillaOpc &c : kCasillas)
        findChild<QCheckBox *>(QLatin1String(c.nombre))->setChecked(o_.*c.campo);
    seDiasBackup_->setValue(o_.DiasBackup);
    // `PosBotonera` runs from 1 to 4. A stored 0 shows index 0 (Top) and a stored 9 shows index 3
    // (Right).
    cbPosBotonera_->setCurrentIndex(std::clamp(int(o_.PosBotonera) - 1, 0, 3));
    // A skin index beyond the list, for example after the list shrank, shows its last entry.
    cbSkins_->setCurrentIndex(std::clamp(int(o_.Skin), 0, int(cbSkins_->count()) - 1));
    findChild<QLineEdit *>(QStringLiteral("edNumaxPixelsImgMiembros"))->setText(QString::number(o_.NumaxPixelsImgMiembros));
    findChild<QLineEdit *>(QStringLiteral("edNumaxPixelsImgDiario"))->setText(QString::number(o_.NumaxPixelsImgDiario));
    findChild<QLineEdit *>(QStringLiteral("edPoblacionDef"))->setText(o_.PoblacionDef.Texto());
    findChild<QLineEdit *>(QStringLiteral("edProvinciaDef"))->setText(o_.ProvinciaDef.Texto());
    // `findData` returns -1 when the stored id is not listed, and `max` turns that into the blank
    // entry.
    luPais_->setCurrentIndex(std::max(0, luPais_->findData(int(o_.PaisDef))));
    findChild<QLineEdit *>(QStringLiteral("edTextoUsrCabInformes"))->setText(o_.TextoCabInformes.Texto());
    findChild<QLineEdit *>(QStringLiteral("edTextoUsrPieInformes"))->setText(o_.TextoPieInformes.Texto());
    findChild<QLineEdit *>(QStringLiteral("edDirBackup"))->setText(o_.DirBackup.Texto());
    findChild<QLineEdit *>(QStringLiteral("edHost"))->setText(o_.Host.Texto());
    findChild<QLineEdit *>(QStringLiteral("edIP"))->setText(o_.IP.Texto());
    findChild<QLineEdit *>(QStringLiteral("edPuerto"))->setText(QString::number(o_.Puerto));
    findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(o_.Usuario.Texto());
    Marcar_Radio(rgInicioProg_, o_.InicioProg);
    Marcar_Radio(rgVentanaIni_, o_.VentanaIni);
    // `EdicionLookup` is stored from 1, so 1 checks the first button and 2 the second.
    Marcar_Radio(rgEdicionLookup_, o_.EdicionLookup - 1);
    Marcar_Radio(rgFiltroLookup_, o_.FiltroLookup);
    // Any nonzero value shows Internet.
    Marcar_Radio(rgTipoConexion_, o_.TipoConexion == 0 ? 0 : 1);
    Mostrar_Fuentes();
    Mostrar_Colores();
    // Runs after the checkboxes are set, because the enabled states depend on them.
    Actualizar_Estados();
}

void TFormOpciones::Mostrar_Fuentes()
{
    // Each font edit shows " name, size" written in that font and in the font's colour.
    for (const TFuenteCampo &f : kFuentes) {
        auto *ed = findChild<QLineEdit *>(QLatin1String(f.nombre));
        const TFuenteOpc &fuente = o_.*f.campo;
        ed->setFont(Fuente_Qt(fuente));
        ed->setText(QStringLiteral(" %1, %2").arg(fuente.Nombre.Texto()).arg(int(fuente.Tamano)));
        QPalette paleta = ed->palette();
        paleta.setColor(QPalette::Text, Color_Qt(fuente.Color));
        ed->setPalette(paleta);
    }
}

void TFormOpciones::Mostrar_Colores()
{
    // Each colour edit shows its colour from `o_`.
    for (const TColorCampo &c : kColores)
        Poner_Color_Control(findChild<QLineEdit *>(QLatin1String(c.nombre)), Color_Qt(o_.*c.campo));
}

// Fonts and colours are written into the record as they are chosen; the
// other controls are read here.
void TFormOpciones::Leer_Controles()
{
    // Each checkbox's state is written back to its member through the same table
    // `Mostrar_Registro` uses.
    for (const TCasillaOpc &c : kCasillas)
        o_.*c.campo = findChild<QCheckBox *>(QLatin1String(c.nombre))->isChecked();
    o_.DiasBackup = seDiasBackup_->value();
    // The inverse of `Mostrar_Registro`: index 0 to 3 is stored as 1 to 4.
    o_.PosBotonera = quint8(cbPosBotonera_->currentIndex() + 1);
    o_.Skin = cbSkins_->currentIndex();
    // Sizes below 32, or text that is not a number, are stored as 32.
    o_.NumaxPixelsImgMiembros = Pixels(findChild<QLineEdit *>(QStringLiteral("edNumaxPixelsImgMiembros")));
    o_.NumaxPixelsImgDiario = Pixels(findChild<QLineEdit *>(QStringLiteral("edNumaxPixelsImgDiario")));
    o_.PoblacionDef = findChild<QLineEdit *>(QStringLiteral("edPoblacionDef"))->text();
    o_.ProvinciaDef = findChild<QLineEdit *>(QStringLiteral("edProvinciaDef"))->text();
    // The blank entry stores 0.
    o_.PaisDef = qint16(luPais_->currentData().toInt());
    o_.TextoCabInformes = findChild<QLineEdit *>(QStringLiteral("edTextoUsrCabInformes"))->text();
    o_.TextoPieInformes = findChild<QLineEdit *>(QStringLiteral("edTextoUsrPieInformes"))->text();
    // The directories page is hidden while connected, so its field is kept unchanged then.
    if (!conectado_)
        o_.DirBackup = findChild<QLineEdit *>(QStringLiteral("edDirBackup"))->text();
    o_.InicioProg = quint8(Indice_Radio(rgInicioProg_));
    o_.VentanaIni = Indice_Radio(rgVentanaIni_);
    // Stored from 1, the inverse of `Mostrar_Registro`.
    o_.EdicionLookup = Indice_Radio(rgEdicionLookup_) + 1;
    o_.FiltroLookup = Indice_Radio(rgFiltroLookup_);
    // Server fields are read only while the server page is shown.
    if (conectado_)
        Leer_Servidor();
}

void TFormOpciones::Leer_Servidor()
{
    // Host and user are stored trimmed.
    o_.Host = findChild<QLineEdit *>(QStringLiteral("edHost"))->text().trimmed();
    o_.IP = NormalizarIp(findChild<QLineEdit *>(QStringLiteral("edIP"))->text());
    // An empty or non-numeric port gives 0.
    o_.Puerto = findChild<QLineEdit *>(QStringLiteral("edPuerto"))->text().toInt();
    o_.Usuario = findChild<QLineEdit *>(QStringLiteral("edUsuario"))->text().trimmed();
    // Local network stores 0 and Internet stores 6. An unchecked group reads as index 0, the local
    // network.
    o_.TipoConexion = Indice_Radio(rgTipoConexion_) == 0 ? 0 : 6;
    // A remembered server password belongs to the server settings it was given for.
    o_.PasswordRed.Poner_Cero();
}

void TFormOpciones::Actualizar_Estados()
{
    // Enables each dependent control from the checkbox it hangs on, and sets the password and
    // reset buttons from the record and the current page.
    const auto marcada = [this](const char *n) { return findChild<QCheckBox *>(QLatin1String(n))->isChecked(); };
    const auto habilitar = [this](const char *n, bool si) { findChild<QWidget *>(QLatin1String(n))->setEnabled(si); };
    habilitar("chbNombresBotones", marcada("chbBotonera"));
    habilitar("LblPosBotonera", marcada("chbBotonera"));
    habilitar("cbPosBotonera", marcada("chbBotonera"));
    habilitar("chbIconizarInicio", marcada("chbBarraTareas"));
    habilitar("LblDiasBackup", marcada("chbAvisarBackup"));
    habilitar("seDiasBackup", marcada("chbAvisarBackup"));
    habilitar("LblNumaxPixelsImgMiembros", marcada("chbReducirImgMiembros"));
    habilitar("edNumaxPixelsImgMiembros", marcada("chbReducirImgMiembros"));
    habilitar("LblNumaxPixelsImgDiario", marcada("chbReducirImgDiario"));
    habilitar("edNumaxPixelsImgDiario", marcada("chbReducirImgDiario"));
    habilitar("edTextoUsrCabInformes", marcada("chbTextoUsrCabInformes"));
    habilitar("edTextoUsrPieInformes", marcada("chbTextoUsrPieInformes"));

    // Read from `o_`, so a password set or removed in this session shows at once.
    const bool hayPassword = o_.HayPassword;
    grpPassword_->setEnabled(hayPassword);
    btnPassword_->setText(hayPassword ? QStringLiteral("Modify current pass&word")
                                      : QStringLiteral("Enter a new pass&word"));
    const QWidget *pagina = paginas_->currentWidget();
    const bool enSeguridad = pagina && pagina->objectName() == QLatin1String("tsSeguridad");
    // Removing the password is possible only on the security page.
    btnEliminarPassword_->setEnabled(hayPassword && enSeguridad);
    const bool enApariencia = pagina && pagina->objectName() == QLatin1String("tsApariencia");
    // "Inicializar apariencia" needs the Apariencia page; the font and colour reset buttons also
    // need their own sub-tab.
    const QString sub = paginasApariencia_->currentWidget()->objectName();
    habilitar("BtnInicializarApariencia", enApariencia);
    habilitar("BtnInicializarFuentes", enApariencia && sub == QLatin1String("tsFuentes"));
    habilitar("BtnInicializarColores", enApariencia && sub == QLatin1String("tsColores"));
}

// ---- Events ----

void TFormOpciones::Cambio_Pagina()
{
    QWidget *pagina = paginas_->currentWidget();
    // The password is asked at most once per opening: after a success `seguridadConcedida_` stays
    // true. It is asked only if the option was on when the dialog opened.
    if (pagina->objectName() == QLatin1String("tsSeguridad") && pedirSeguridad_ && !seguridadConcedida_) {
        seguridadConcedida_ = Pedir_Password_Programa(QStringLiteral("Access to security options"), this);
        if (!seguridadConcedida_) {
            // Going back emits `currentChanged` again. This call re-enters `Cambio_Pagina` with
            // the previous page, which is not the security page, so it passes through normally.
            paginas_->setCurrentIndex(paginaAnterior_);
            return;
        }
    }
    // Only a page actually entered is remembered as the one to return to.
    paginaAnterior_ = paginas_->currentIndex();
    Poner_Contexto_Ayuda(Ayuda_Pagina(pagina->objectName()));
    Actualizar_Estados();
}

bool TFormOpciones::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == luPais_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Backspace or the period key on the country combo selects the blank entry, and the key is
        // consumed.
        if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Period) {
            luPais_->setCurrentIndex(0);
            return true;
        }
    }
    auto *edit = qobject_cast<QLineEdit *>(objeto);
    // A mouse release, Return, or Space counts as pressing a font or colour edit.
    const bool pulsado = evento->type() == QEvent::MouseButtonRelease
                         || (evento->type() == QEvent::KeyPress
                             && (static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Return
                                 || static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space));
    // Only the font and colour edits install this filter as line edits, so `edit` is one of them.
    // Disabled edits pass the event on to the base class.
    if (edit && pulsado && edit->isEnabled()) {
        if (Buscar_Campo(kFuentes, edit->objectName()))
            Elegir_Fuente(edit);
        else if (Buscar_Campo(kColores, edit->objectName()))
            Elegir_Color(edit);
        // The event is consumed, so the read-only edit never handles the click or key itself.
        return true;
    }
    return tFormBase::eventFilter(objeto, evento);
}

void TFormOpciones::Elegir_Fuente(QLineEdit *edit)
{
    const TFuenteCampo *campo = Buscar_Campo(kFuentes, edit->objectName());
    TFuenteOpc &fuente = o_.*campo->campo;
    // The dialog starts from the current option, and its effects are kept below.
    const QFont actual = Fuente_Qt(fuente);
    QFontDialog dialogo(actual, this);
    dialogo.setObjectName(QStringLiteral("DlgFuente"));
    // Cancelling leaves the record unchanged.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    QFont elegida = dialogo.selectedFont();
    // Only the enlarged memo font takes effects (underline, strike-out).
    if (campo->campo != &TOpciones::FontEdicionMemo) {
        // Underline and strike-out stay as they were, whatever the dialog returned.
        elegida.setUnderline(actual.underline());
        elegida.setStrikeOut(actual.strikeOut());
    }
    // The general printer font keeps to the sizes every printer report is laid out for.
    if (campo->campo == &TOpciones::FontImp)
        elegida.setPointSize(std::clamp(elegida.pointSize(), 8, 10));
    // Written straight into `o_`; `Leer_Controles` does not read fonts.
    Asignar_Fuente_Qt(fuente, elegida);
    Mostrar_Fuentes();
}

void TFormOpciones::Elegir_Color(QLineEdit *edit)
{
    // The edit's name finds the colour member in `kColores`; the reference writes into `o_`
    // directly.
    TColorLe &color = o_.*Buscar_Campo(kColores, edit->objectName())->campo;
    QColorDialog dialogo(Color_Qt(color), this);
    dialogo.setObjectName(QStringLiteral("DlgColor"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QColor elegido = dialogo.selectedColor();
    // Only red, green and blue are kept; the alpha channel is not stored.
    color = Color_Rgb(elegido.red(), elegido.green(), elegido.blue());
    Mostrar_Colores();
}

void TFormOpciones::Avisar_Borrado_Sin_Confirmar()
{
    // Warns only when both verification checkboxes are unticked.
    if (findChild<QCheckBox *>(QStringLiteral("chbConfirmarBorrar"))->isChecked()
        || findChild<QCheckBox *>(QStringLiteral("chbVerRegBorrar"))->isChecked())
        return;
    Avisar(QString(),
           QStringLiteral("Warning: if both deletion verification checkboxes are unchecked, the program will delete the "
                          "active record of any function when the DELETE key is pressed without asking for "
                          "confirmation.\r\rThis configuration may cause the accidental deletion of some record if the "
                          "DELETE key is pressed unintentionally. Please, use this configuration with caution."),
           2);
}

void TFormOpciones::Cambiar_Password()
{
    TFormPalabraAcceso dialogo(this);
    // Anything other than acceptance leaves the password and the checkboxes unchanged.
    if (dialogo.Ejecutar_Modal() != mrAceptar)
        return;
    TPasswordPrograma &password = Password_Programa();
    // While disconnected, the password is set into the options record. While connected, it is
    // stored on the server, and a failure stops here with the checkboxes unchanged.
    if (!conectado_) {
        password.Establecer_Password(dialogo.Texto(), o_);
    } else if (!password.Guardar_Password_Servidor(dialogo.Texto(), o_)) {
        Avisar(QString(), QStringLiteral("The password cannot be kept."), 0);
        return;
    }
    // "chbPasswordGeneral" is hidden while connected, so it is ticked only when not connected.
    if (!conectado_)
        findChild<QCheckBox *>(QStringLiteral("chbPasswordGeneral"))->setChecked(true);
    // Ticking this box also unticks "chbPasswordOpciones" through the exclusion slot in
    // `Pagina_Seguridad`.
    findChild<QCheckBox *>(QStringLiteral("chbPasswordSeguridad"))->setChecked(true);
    Actualizar_Estados();
}

void TFormOpciones::Eliminar_Password()
{
    if (!Preguntar(QStringLiteral("Remove program password"),
                   QStringLiteral("Warning: if you remove the program password, your information will be unprotected "
                                  "against unauthorized access.\r\rDo you want to remove the password?"),
                   true, 0, 3))
        return;
    Password_Programa().Eliminar_Password(o_);
    // Unticks these three boxes. "chbPasswordSeguridad" keeps its state, inside a group that
    // `Actualizar_Estados` then disables.
    for (const char *n : {"chbPasswordGeneral", "chbPasswordRestaurar", "chbPasswordOpciones"})
        findChild<QCheckBox *>(QLatin1String(n))->setChecked(false);
    Actualizar_Estados();
}

void TFormOpciones::Aceptar()
{
    // Aceptar is the default button, so Return with the country list open only closes the list.
    if (luPais_->view()->isVisible()) {
        luPais_->hidePopup();
        return;
    }
    Leer_Controles();
    // A failed save is logged and reported, but the dialog still closes as accepted. As the
    // message says, the options stay in use until the program ends.
    if (!fichero_.Grabar_Opciones()) {
        const QString texto = QStringLiteral("The program options could not be saved in the file:\r\r%1\r\r"
                                             "They will be used until the program ends.")
                                  .arg(QDir::toNativeSeparators(fichero_.Fichero_Opciones()));
        Registrar_Error(texto);
        Avisar(QString(), texto, 0);
    }
    // Set before `Aceptar_Modal` so `Al_Cerrar` keeps `o_` instead of restoring the snapshot.
    aceptado_ = true;
    Aceptar_Modal();
}

// The translated captions arrive at the first show; the password button's follows the state.
void TFormOpciones::Al_Mostrar()
{
    Actualizar_Estados();
}

void TFormOpciones::Al_Cerrar()
{
    // Tabs are remembered on every close, including cancels.
    paginasRecordadas = {paginas_->currentIndex(), paginasVentanas_->currentIndex(),
                         paginasApariencia_->currentIndex()};
    if (aceptado_)
        return;
    // Not accepted: the record goes back to the snapshot taken at construction, and the password
    // memory to its earlier state.
    o_ = copia_;
    TPasswordPrograma &password = Password_Programa();
    password.Restaurar_Memoria(memoriaPassword_);
    // If there was no password when the dialog opened, any password set during this session is
    // removed and the security prompt is turned off.
    if (!o_.HayPassword) {
        password.Eliminar_Password(o_);
        o_.PasswordSeguridad = false;
    }
}

void TFormOpciones::Defecto()
{
    if (!Preguntar(QStringLiteral("Assign default options"),
                   QStringLiteral("Warning: default values are going to be assigned to the program options and to all "
                                  "the windows.\r\rThis action may change current options values, but will maintain "
                                  "security information, the program password and data encryption.\r\rDo you want to "
                                  "get default values now?"),
                   true, 0, 3))
        return;
    // `fichero_` resets the options to their defaults, and the controls are then filled again from
    // the record.
    fichero_.Opciones_Defecto_Cabecera();
    Mostrar_Registro();
}

void TFormOpciones::Apariencia_Defecto(bool fuentes, bool colores, const QString &pregunta)
{
    if (!Preguntar(QStringLiteral("Assign default appearance options"), pregunta, true, 0, 3))
        return;
    if (fuentes)
        Fuentes_Defecto(o_, fichero_.Entorno().pantalla.width());
    if (colores)
        Colores_Defecto(o_);
    // Both are redrawn whichever was reset.
    Mostrar_Fuentes();
    Mostrar_Colores();
}

void TFormOpciones::Propagar_Fuente()
{
    if (!Preguntar(QString(),
                   QStringLiteral("Do you want to assign General font to all screen fonts? (sizes, colors and styles "
                                  "will not be changed)"),
                   false, 0, 3))
        return;
    const TFuenteOpc &general = o_.FontForms;
    // Entries 1 to 5 take the general font's name and charset; their size, colour and style stay
    // as they were.
    for (int i = 1; i < kFuentesPantalla; ++i) {
        TFuenteOpc &f = o_.*kFuentes[i].campo;
        f.Nombre = general.Nombre;
        f.Charset = quint8(general.Charset);
    }
    Mostrar_Fuentes();
}

void TFormOpciones::Elegir_Carpeta_Backup()
{
    auto *edit = findChild<QLineEdit *>(QStringLiteral("edDirBackup"));
    const QString carpeta = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Select the destination directory for backup files"), edit->text());
    // Cancelling the folder dialog returns an empty string and leaves the field unchanged.
    if (!carpeta.isEmpty())
        edit->setText(QDir::toNativeSeparators(carpeta));
}

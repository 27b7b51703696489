/*
 * A hidden form that owns the actions, menus and services shared by every MDI window. Its
 * constructor publishes its actions and callbacks into tFormMdi's shared slots and into the print
 * style hook. The destructor resets each of those slots, so windows lose them once the form is
 * gone. Most actions carry a command number and a parameter and only forward them to the active
 * module, which enables the actions it handles. The form also provides dialog helpers: a start
 * folder, a folder chooser, a size grip, and adding an entry to a list from its combo.
 */
#include "services/FormComun.h"

#include "core/ConstantesPrograma.h"
#include "core/FicheroOpciones.h"
#include "data/TablaIdioma.h"
#include "engine/Dataset.h"
#include "grids/ImprimirGrid.h"
#include "grids/TFormBuscarTexto.h"
#include "grids/TFormLocalizarRegistro.h"
#include "services/ServicioHojaCalc.h"
#include "services/ServicioDocumento.h"
#include "services/ServicioImagen.h"
#include "widgets/Comandos.h"
#include "widgets/Idioma.h"
#include "widgets/VariablesForma.h"
#include "widgets/tFormMdi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSizeGrip>
#include <QTextEdit>
#include <QToolBar>

namespace {

// Points to the last form constructed; because it is a QPointer, Instancia returns null once that
// form is deleted.
QPointer<TFormComun> instancia;

// Pairs of an action name and the object name of the toolbar it toggles in the active window. The
// order matches the titles in Crear_Acciones.
const char *const kBarras[][2] = {
    {"AccVerBarraTitulo", "dxBarTitulo"},
    {"AccVerBarraEdicion", "dxBarEdicion"},
    {"AccVerBarraFiltros", "dxBarFiltros"},
    {"AccVerBarraGrupos", "dxBarGrupos"},
};

// Deletes the selection, or the character after the caret (a line break is one).
void Eliminar_En_Memo(QWidget *w)
{
    // Read-only editors are left untouched, and any other kind of widget is ignored.
    if (auto *pt = qobject_cast<QPlainTextEdit *>(w)) {
        if (!pt->isReadOnly())
            pt->textCursor().deleteChar();
    } else if (auto *te = qobject_cast<QTextEdit *>(w)) {
        if (!te->isReadOnly())
            te->textCursor().deleteChar();
    } else if (auto *le = qobject_cast<QLineEdit *>(w)) {
        if (!le->isReadOnly())
            le->del();
    }
}

}  // namespace

TFormComun::TFormComun(QWidget *owner) : tFormBase(owner)
{
    setObjectName(QStringLiteral("FormComun"));
    instancia = this;
    // Actions must exist before the menus, which look them up by name through Accion.
    Crear_Acciones();
    Crear_Menus();
    // The spreadsheet service is a child of this form; its menu is reached through MenuHojaCalc.
    servicioHojaCalc_ = new TServicioHojaCalc(this);
    // The document commands and their menu, owned by this form.
    new TServicioDocumento(*this);
    servicioImagen_ = new TServicioImagen(this);
    // The image service's actions join the table so that Accion and the shared set find them by
    // name.
    for (QAction *a : servicioImagen_->Acciones())
        acciones_.insert(a->objectName(), a);
    // The whole table, image actions included, is published to the shared set; the destructor
    // removes the same keys.
    for (auto it = acciones_.cbegin(); it != acciones_.cend(); ++it)
        tFormMdi::Acciones_Compartidas().insert(it.key(), it.value());
    // Lets the windows ask whether Repetir búsqueda has any text to repeat.
    tFormMdi::Hay_Texto_Busqueda() = [this] { return !textoBusqueda.isEmpty(); };
    Instalar_Busqueda();
    // Grid reports take the page of the current print style and the printer font.
    Estilo_Impresion_Compartido() = [this](TImpresoraGrid &impresora) {
        impresora.pagina = estilos_.Pagina(estilos_.Actual());
        impresora.fuente = TVariablesForma::Global().FontImp;
    };
    // Every window's toolbar menu gets the same four toolbar actions, re-checked against the
    // active window each time the menu opens.
    tFormMdi::Rellenar_Menu_Barras() = [this](QMenu *menu) {
        menu->addActions(menuVerBarras_->actions());
        connect(menu, &QMenu::aboutToShow, this, [this] { Preparar_Ver_Barras(tFormMdi::Activo()); });
    };
    // Never shown: translated at creation.
    if (TTablaIdioma::Global().Abierta())
        Leer_Idioma(this);
}

// Resets every hook set in the constructor and in Instalar_Busqueda, so no window can call into a
// deleted form.
TFormComun::~TFormComun()
{
    for (auto it = acciones_.cbegin(); it != acciones_.cend(); ++it)
        tFormMdi::Acciones_Compartidas().remove(it.key());
    tFormMdi::Hay_Texto_Busqueda() = nullptr;
    tFormMdi::Buscar_Texto() = nullptr;
    tFormMdi::Localizar_Registro() = nullptr;
    tFormMdi::Rellenar_Menu_Barras() = nullptr;
    Estilo_Impresion_Compartido() = nullptr;
}

void TFormComun::Instalar_Busqueda()
{
    // The search dialog lives as long as this form and keeps its last text from one search to the
    // next.
    buscarTexto_ = std::make_unique<TFormBuscarTexto>();
    tFormMdi::Buscar_Texto() = [this](Dataset &dataset, bool repetir, const QString &titulo) {
        buscarTexto_->Buscar(&dataset, repetir, titulo);
        // Stored after each search, so Hay_Texto_Busqueda can report whether a repeat has
        // something to look for.
        textoBusqueda = buscarTexto_->Texto_Buscado();
    };
    // Searches the dataset's table under the dataset's filter and filter parameters, but only when
    // it is filtered, plus the request's condition. The dialog's result is returned as it is.
    tFormMdi::Localizar_Registro() = [](const TPeticionLocalizar &p) {
        ParametrosLocalizar parametros;
        parametros.tabla = p.dataset->Tabla();
        if (p.dataset->Filtrado()) {
            parametros.filtro = p.dataset->Filtro();
            parametros.parametrosFiltro = p.dataset->Parametros_Filtro();
        }
        parametros.condicion = p.condicion;
        TFormLocalizarRegistro localizar(p.dataset->Sesion_Dataset(), p.plural, parametros, p.etiqueta);
        return localizar.Ejecutar();
    };
}

TFormComun *TFormComun::Instancia()
{
    return instancia;
}

// Empty until someone assigns it; Alta_Desde_Lista treats an empty function as permission to edit.
std::function<bool()> &TFormComun::Puede_Editar_Listas()
{
    static std::function<bool()> puede;
    return puede;
}

QAction *TFormComun::Accion(const QString &nombre) const
{
    // The services keep their own actions, children of this form.
    QAction *a = acciones_.value(nombre);
    // Looks in the table first, then among the form's direct child actions; a name found in
    // neither gives null.
    return a ? a : findChild<QAction *>(nombre, Qt::FindDirectChildrenOnly);
}

QMenu *TFormComun::MenuHojaCalc() const
{
    return servicioHojaCalc_->Menu();
}

QMenu *TFormComun::MenuImagen() const
{
    return servicioImagen_->Menu();
}

QString TFormComun::Texto_Cabecera_Informe()
{
    const TOpciones &o = Opciones_Programa().Registro();
    // Uses the user's header text when that option is on, and the program title otherwise.
    return o.TextoUsrCabInformes ? o.TextoCabInformes.Texto() : Titulo_Programa(false);
}

QString TFormComun::Texto_Pie_Informe()
{
    const TOpciones &o = Opciones_Programa().Registro();
    // Uses the user's footer text when that option is on, and no footer otherwise.
    return o.TextoUsrPieInformes ? o.TextoPieInformes.Texto() : QString();
}

QAction *TFormComun::Crear_Accion(const char *nombre, const QString &caption, const QKeySequence &atajo)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(nombre));
    a->setShortcut(atajo);
    // The shared short cuts act in every window of the program.
    a->setShortcutContext(Qt::ApplicationShortcut);
    acciones_.insert(a->objectName(), a);
    return a;
}

QAction *TFormComun::Crear_Accion_Comando(const char *nombre, const QString &caption, int comando, int p1,
                                          const QKeySequence &atajo)
{
    QAction *a = Crear_Accion(nombre, caption, atajo);
    // The command and its parameter are also kept as properties, so other code can read what the
    // action sends.
    a->setProperty(kPropComando, comando);
    a->setProperty(kPropP1, p1);
    // The active module enables what it answers.
    a->setEnabled(false);
    // Captured by value: AccBuscar sends cmdBuscar with 0, and AccRepBuscar sends the same command
    // with 1.
    connect(a, &QAction::triggered, this, [this, comando, p1] { Comando_Activo(comando, p1); });
    return a;
}

void TFormComun::Comando_Activo(int comando, qint64 p1)
{
    // The active window is looked up when the action fires, not when it was created.
    Publicar_Comando(tFormMdi::Activo(), comando, p1);
}

void TFormComun::Crear_Acciones()
{
    const struct {
        const char *nombre;
        const char *caption;
        QKeySequence atajo;
        int comando;
        int p1;
    } mensajes[] = {
        {"AccBuscar", "Buscar texto", QKeySequence(Qt::CTRL | Qt::Key_F), cmdBuscar, 0},
        {"AccRepBuscar", "Repetir búsqueda", QKeySequence(Qt::CTRL | Qt::Key_R), cmdBuscar, 1},
        {"AccLocalizar", "&Locate a record", QKeySequence(Qt::CTRL | Qt::Key_L), cmdLocalizar, 0},
        {"AccCrear", "Añadir registro", QKeySequence(Qt::Key_Insert), cmdRegistro, 0},
        {"AccEditar", "Editar registro", QKeySequence(Qt::Key_Return), cmdRegistro, 1},
        {"AccCopiar", "Copiar registro", QKeySequence(Qt::ALT | Qt::Key_Insert), cmdRegistro, 2},
        {"AccEliminar", "Eliminar registro", QKeySequence(Qt::Key_Delete), cmdRegistro, 3},
        {"AccInformes", "Presentar informe", QKeySequence(Qt::CTRL | Qt::Key_P), cmdRegistro, 4},
        {"AccBorrarDisponibles", "Eliminar registros disponibles", {}, cmdBorrarDisponibles, 0},
        {"AccVerContactoAsociado", "Ver el contacto asociado", {}, cmdContacto, 2},
        {"AccPrimerReg", "Primer registro", {}, cmdNavegar, 0},
        {"AccPagAnt", "Página anterior", {}, cmdNavegar, 1},
        {"AccPagSig", "Página siguiente", {}, cmdNavegar, 2},
        {"AccUltimoReg", "Último registro", {}, cmdNavegar, 3},
    };
    for (const auto &m : mensajes)
        Crear_Accion_Comando(m.nombre, QString::fromUtf8(m.caption), m.comando, m.p1, m.atajo);
    Accion(QStringLiteral("AccLocalizar"))->setToolTip(QStringLiteral("Locate a record"));
    Accion(QStringLiteral("AccLocalizar"))->setStatusTip(QStringLiteral("Locate a record by its description"));
    // The text is cleared, so the description remains only as the tool tip.
    Accion(QStringLiteral("AccVerContactoAsociado"))->setText(QString());
    Accion(QStringLiteral("AccVerContactoAsociado"))->setToolTip(QStringLiteral("Ver el contacto asociado"));

    // Esc closes the active module; this is handled here rather than sent as a command.
    QAction *cerrar = Crear_Accion("AccCerrarFuncion", QStringLiteral("Cerrar"), QKeySequence(Qt::Key_Escape));
    connect(cerrar, &QAction::triggered, this, [] {
        tFormMdi *activo = tFormMdi::Activo();
        if (!activo)
            return;
        // An embedded module is closed by its host, which keeps its pages, tabs and title in step.
        auto *anfitrion = qobject_cast<tFormBase *>(activo->window());
        // A module whose top-level window is another tFormBase is embedded, so its host gets
        // cmdCerrarModuloActivo. Otherwise the module's own close is queued, so it runs after the
        // trigger has returned.
        if (anfitrion && anfitrion != activo)
            Publicar_Comando(anfitrion, cmdCerrarModuloActivo);
        else
            QMetaObject::invokeMethod(activo, &QWidget::close, Qt::QueuedConnection);
    });
    // Enter, Insert, Delete and Esc belong to the grid that has the focus.
    for (const char *local : {"AccCrear", "AccEditar", "AccEliminar", "AccCerrarFuncion"})
        Accion(QLatin1String(local))->setShortcutContext(Qt::WindowShortcut);

    Crear_Accion("AccVerBarras", QStringLiteral("View toolbars"));
    const char *const titulos[] = {"Title toolbar", "Edition toolbar", "Filters toolbar", "Groups toolbar"};
    // One action per row of kBarras; titulos must keep the same order.
    for (int i = 0; i < 4; ++i) {
        QAction *a = Crear_Accion(kBarras[i][0], QLatin1String(titulos[i]));
        a->setCheckable(true);
        // Looks for the toolbar in the active window on each trigger. With no window, or no such
        // toolbar, only the action's check mark changes.
        connect(a, &QAction::triggered, this, [i](bool marcada) {
            QWidget *ventana = tFormMdi::Activo();
            if (auto *barra = ventana ? ventana->findChild<QToolBar *>(QLatin1String(kBarras[i][1])) : nullptr)
                barra->setVisible(marcada);
        });
    }
}

void TFormComun::Crear_Menus()
{
    menuVerBarras_ = new QMenu(this);
    menuVerBarras_->setObjectName(QStringLiteral("MenuVerBarras"));
    // The title comes from AccVerBarras, so Crear_Acciones must have run first.
    menuVerBarras_->setTitle(Accion(QStringLiteral("AccVerBarras"))->text());
    for (const auto &b : kBarras)
        menuVerBarras_->addAction(Accion(QLatin1String(b[0])));
    connect(menuVerBarras_, &QMenu::aboutToShow, this, [this] { Preparar_Ver_Barras(tFormMdi::Activo()); });

    menuEdicion_ = new QMenu(this);
    menuEdicion_->setObjectName(QStringLiteral("MenuEdicion"));
    const char *const grupos[][3] = {
        {"AccEditar", "AccCrear", "AccCopiar"}, {"AccEliminar", "AccBorrarDisponibles", nullptr}, {"AccInformes", nullptr, nullptr}};
    // A separator follows each group; null fills the unused slots of the three-column table.
    for (const auto &grupo : grupos) {
        for (const char *nombre : grupo) {
            if (nombre)
                menuEdicion_->addAction(Accion(QLatin1String(nombre)));
        }
        menuEdicion_->addSeparator();
    }
    menuEdicion_->addMenu(menuVerBarras_);
    menuEdicion_->addSeparator();
    menuEdicion_->addAction(Accion(QStringLiteral("AccCerrarFuncion")));

    menuMemo_ = new QMenu(this);
    menuMemo_->setObjectName(QStringLiteral("dxMenuMemo"));
    const struct {
        const char *nombre;
        const char *caption;
        QKeySequence atajo;
        const char *metodo;  // the memo's own slot
        bool separador;      // a group ends after the entry
    } memo[] = {
        {"OpcMemoMaximizar", "&Maximizar", QKeySequence(Qt::ALT | Qt::Key_Return), "Maximizar", true},
        {"OpcMemoDeshacer", "&Deshacer", {}, "undo", true},
        {"OpcMemoCortar", "C&ortar", {}, "cut", false},
        {"OpcMemoCopiar", "&Copiar", {}, "copy", false},
        {"OpcMemoPegar", "&Pegar", {}, "paste", false},
        {"OpcMemoEliminar", "&Eliminar", {}, nullptr, true},
        {"OpcMemoSeleccionarTodo", "Seleccionar &todo", QKeySequence(Qt::CTRL | Qt::Key_E), "selectAll", false},
    };
    for (const auto &m : memo) {
        QAction *a = menuMemo_->addAction(QString::fromUtf8(m.caption));
        a->setObjectName(QLatin1String(m.nombre));
        a->setShortcut(m.atajo);
        // Only the method name pointer is captured; it points to a string literal, so it outlives
        // the table.
        connect(a, &QAction::triggered, this, [metodo = m.metodo] {
            // Acts on whichever widget has the focus when the entry is chosen, not on one fixed
            // memo.
            QWidget *w = QApplication::focusWidget();
            if (!w)
                return;
            if (metodo) {
                // The slot is called only if the focused widget declares an argument-less method
                // of that name. A plain QLineEdit has undo and copy but no Maximizar, so that
                // entry does nothing there.
                if (w->metaObject()->indexOfMethod(QMetaObject::normalizedSignature((QByteArray(metodo) + "()").constData())) >= 0)
                    QMetaObject::invokeMethod(w, metodo);
            } else {
                // Eliminar has no slot name, so Eliminar_En_Memo deletes the selection or the next
                // character instead.
                Eliminar_En_Memo(w);
            }
        });
        if (m.separador)
            menuMemo_->addSeparator();
    }
}

void TFormComun::Preparar_Ver_Barras(QWidget *ventana)
{
    for (const auto &b : kBarras) {
        QAction *a = Accion(QLatin1String(b[0]));
        auto *barra = ventana ? ventana->findChild<QToolBar *>(QLatin1String(b[1])) : nullptr;
        // Entries for toolbars the window lacks are hidden, and a null window hides all four.
        a->setVisible(barra != nullptr);
        a->setChecked(barra && barra->isVisible());
    }
}

void TFormComun::Cargar_Estilos(const QString &fichero)
{
    estilos_.Cargar(fichero);
}

void TFormComun::Instalar_Atajos_Busqueda(QWidget *forma, bool instalar)
{
    // Removing the filter also clears the mark, so a later install adds the filter again.
    if (!instalar) {
        forma->removeEventFilter(this);
        forma->setProperty("kqAtajosBusqueda", false);
        return;
    }
    // A form with an OnKeyUp property gets a level-2 warning through Avisar, when one is set, and
    // no filter.
    if (forma->property("OnKeyUp").toBool()) {
        if (const auto &avisar = TVariablesForma::Global().Avisar)
            avisar(2, QStringLiteral("Form.OnKeyUp asignado"));
        return;
    }
    // The property mark keeps the filter from being installed twice on the same form.
    if (!forma->property("kqAtajosBusqueda").toBool()) {
        forma->setProperty("kqAtajosBusqueda", true);
        forma->installEventFilter(this);
    }
}

bool TFormComun::eventFilter(QObject *objeto, QEvent *evento)
{
    // Reacts only to key releases on forms that carry the mark.
    if (evento->type() == QEvent::KeyRelease && objeto->property("kqAtajosBusqueda").toBool()) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const QKeySequence pulsada(tecla->keyCombination());
        for (const char *nombre : {"AccBuscar", "AccRepBuscar", "AccLocalizar"}) {
            QAction *a = Accion(QLatin1String(nombre));
            // A matching shortcut is consumed even when its action is disabled, so the key goes no
            // further.
            if (a->shortcut() == pulsada) {
                if (a->isEnabled())
                    a->trigger();
                return true;
            }
        }
    }
    return tFormBase::eventFilter(objeto, evento);
}

QString TFormComun::Carpeta_Inicial(const QString &primera, const QString &segunda)
{
    // A folder gives itself; a file, or a path whose parent folder exists, gives its parent
    // folder. For example, "/tmp/new.txt" with /tmp present gives "/tmp", while blank or
    // unreachable paths give empty.
    const auto carpeta = [](const QString &candidato) -> QString {
        if (candidato.trimmed().isEmpty())
            return {};
        const QFileInfo fi(candidato);
        if (fi.isDir())
            return fi.absoluteFilePath();
        if (fi.exists() || fi.absoluteDir().exists())
            return fi.absolutePath();
        return {};
    };
    QString r = carpeta(primera);
    if (r.isEmpty())
        r = carpeta(segunda);
    if (r.isEmpty())
        r = QDir::currentPath();  // the base folder is the current directory for the run
    r = QDir::cleanPath(r);
    // Always ends with a single slash: "/tmp" gives "/tmp/".
    return r.endsWith(u'/') ? r : r + u'/';
}

void TFormComun::Elegir_Carpeta(const QString &etiqueta, const QString &ruta, QLineEdit *edit)
{
    // Opens in ruta, made absolute against the current directory.
    QFileDialog dialogo(this, QStringLiteral("Directory selection"), QDir(ruta).absolutePath());
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    dialogo.setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    dialogo.setLabelText(QFileDialog::LookIn, etiqueta);
    // The chosen folder goes into the edit with native separators. A cancel leaves the text as it
    // was, but the focus returns to the edit either way.
    if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty() && edit)
        edit->setText(QDir::toNativeSeparators(dialogo.selectedFiles().constFirst()));
    if (edit)
        edit->setFocus();
}

namespace {

// Keeps a size grip in its panel's bottom-right corner.
class TAgarre : public QSizeGrip {
public:
    explicit TAgarre(QWidget *panel) : QSizeGrip(panel)
    {
        setObjectName(QStringLiteral("ImgGripEd"));
        // A fixed 16x16 size, placed one pixel in from the panel's right and bottom edges.
        setFixedSize(16, 16);
        setToolTip(QString::fromUtf8("Se puede cambiar el tamaño del diálogo"));
        // Watches the panel's resizes so the grip can move back into the corner.
        panel->installEventFilter(this);
        Colocar();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == parentWidget() && e->type() == QEvent::Resize)
            Colocar();
        return QSizeGrip::eventFilter(o, e);
    }

private:
    void Colocar()
    {
        const QWidget *p = parentWidget();
        // For a 200x100 panel, the grip sits at (183, 83).
        move(p->width() - width() - 1, p->height() - height() - 1);
        // Raised on every placement so sibling widgets do not cover it.
        raise();
    }
};

}  // namespace

void TFormComun::Agarre_Tamano(QWidget *panel)
{
    // The grip is a child of the panel, so it is deleted along with it.
    if (panel)
        new TAgarre(panel);
}

void TFormComun::Alta_Desde_Lista(QComboBox *combo, const QString &texto, const TEditorLista &editor, QWidget *forma)
{
    // Does nothing for empty text, a missing combo or editor, or when the Puede_Editar_Listas
    // check is set and refuses.
    if (texto.isEmpty() || !combo || !editor || (Puede_Editar_Listas() && !Puede_Editar_Listas()()))
        return;
    // -1 marks "nothing selected" when the combo is empty.
    const QVariant anterior = combo->count() > 0 ? combo->currentData() : QVariant(-1);
    // The editor is called with 2 and the typed text, and the combo is searched again afterwards.
    editor(forma, 2, texto);
    // Finds an exact match, ignoring case.
    const int nuevo = combo->findText(texto, Qt::MatchFixedString);
    // The entry is selected only when it is found and its data differs from what was selected
    // before; otherwise the focus returns to the combo.
    if (combo->count() > 0 && nuevo >= 0 && combo->itemData(nuevo) != anterior) {
        combo->setCurrentIndex(nuevo);
        // Emitting activated lets listeners react as though the user had picked the entry.
        emit combo->activated(nuevo);
    } else {
        combo->setFocus();
    }
}

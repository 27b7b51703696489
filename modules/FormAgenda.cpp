/*
 * Builds the contacts window. The inherited central widget goes on top of a vertical splitter, and
 * a tab panel below shows the current contact's fields by category, its notes, or nothing. The
 * panel follows the module's dataset: each Posicion_Cambiada signal and each finished command call
 * After_Scroll, which refreshes the field grid and copies the notes. Call buttons pass the
 * contact's name and number to a TTapiDialer, while the e-mail and web buttons open their link. A
 * menu on the edition bar switches tabs through Mostrar_Pagina, which hides the whole panel for
 * the "none" page.
 */
#include "modules/FormAgenda.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "grids/UtilGrid.h"
#include "grids/VerticalGrid.h"
#include "modules/FormEditarAgenda.h"
#include "tools/TapiDialer.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormAgenda::TFormAgenda(QWidget *owner)
    : TFormListaAuxiliar(owner, TFuncion::Agenda, "FormAgenda"), dialer_(new TTapiDialer(this))
{
    Crear_Panel();
    Crear_Menu_Info();
    // Without a dataset no scroll hook is connected, and the panel is refreshed only after
    // commands.
    if (Dataset *ds = Dataset_Modulo())
        connect(ds, &Dataset::Posicion_Cambiada, this, [this] { After_Scroll(); });
}

void TFormAgenda::Crear_Panel()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    // Neither pane can be dragged to zero height. The panel disappears only through the "none"
    // page.
    splitter->setChildrenCollapsible(false);
    // takeCentralWidget detaches the widget the base class made central, so it can sit in the
    // splitter before the splitter becomes central.
    splitter->addWidget(takeCentralWidget());
    pcInfo_ = new QTabWidget(splitter);
    pcInfo_->setObjectName(QStringLiteral("pcInfo"));
    splitter->addWidget(pcInfo_);
    setCentralWidget(splitter);

    cxVerticalGrid_ = new TVerticalGrid;
    cxVerticalGrid_->setObjectName(QStringLiteral("cxVerticalGrid"));
    const struct {
        const char *nombre;
        QString titulo;
        QStringList campos;
    } categorias[] = {
        {"Agenda", NombreFuncionSingular(int(TFuncion::Agenda)), {"sNombre", "sCodigoCliente", "sId", "sContacto"}},
        {"Comunicacion", QStringLiteral("Communication"), {"sTelefono", "sMovil", "sFax", "sEmail", "sWeb"}},
        {"Direccion", QStringLiteral("Address"), {"mDireccion", "sCodigo", "sPoblacion", "sProvincia", "sPais"}},
        {"Varios", QStringLiteral("Miscelaneous"), {"mNotas", "FechaCreacion", "sCreadoPor", "FechaModif", "sModificadoPor"}},
    };
    // Each category is added just before its own rows, in the listed order.
    for (const auto &c : categorias) {
        cxVerticalGrid_->Agregar_Categoria(QLatin1String(c.nombre), c.titulo);
        for (const QString &campo : c.campos)
            cxVerticalGrid_->Agregar_Fila(campo);
    }
    const struct {
        const char *campo, *boton, *pista;
    } llamadas[] = {
        {"sTelefono", "BtnLlamarTelefono", "Make a phone call to the phone number"},
        {"sMovil", "BtnLlamarMovil", "Make a phone call to the mobile phone number"},
        {"sFax", "BtnLlamarFax", "Make a phone call to the fax number"},
    };
    for (const auto &l : llamadas)
        cxVerticalGrid_->Poner_Boton(QLatin1String(l.campo), QLatin1String(l.boton), {}, QLatin1String(l.pista),
                                     [this, campo = QString::fromLatin1(l.campo)] { Llamar(campo); });
    cxVerticalGrid_->Poner_Boton(QStringLiteral("sEmail"), QStringLiteral("BtnEmail"), {},
                                 QStringLiteral("Send an eMail to the electronic mail address"),
                                 [this] { TFormEditarAgenda::Abrir_Vinculo_Contacto(Texto_Campo(QStringLiteral("sEmail"))); });
    cxVerticalGrid_->Poner_Boton(QStringLiteral("sWeb"), QStringLiteral("BtnWeb"), {}, QStringLiteral("Visit the web page"),
                                 [this] { TFormEditarAgenda::Abrir_Vinculo_Contacto(Texto_Campo(QStringLiteral("sWeb"))); });
    TArgumentosVerticalGrid argumentos;
    argumentos.titulo = NombreFuncionSingular(int(TFuncion::Agenda));
    PrepararVerticalGrid(cxVerticalGrid_, this, argumentos);
    TOpcionesVerticalGrid opciones = cxVerticalGrid_->Opciones();
    opciones.anchoValor = 200; // the contact's values are short
    cxVerticalGrid_->Poner_Opciones(opciones);
    cxVerticalGrid_->Poner_Dataset(Dataset_Modulo());
    // The tabs are added in the order tsTodos 0, tsNotas 1, tsNinguna 2. These indices are the
    // menu positions and Mostrar_Pagina's argument.
    Pagina_Info("tsTodos", QString::fromUtf8("Información completa"), cxVerticalGrid_);
    notas_ = new QPlainTextEdit(pcInfo_);
    notas_->setObjectName(QStringLiteral("mNotasInfo"));
    notas_->setReadOnly(true);
    Pagina_Info("tsNotas", QStringLiteral("Notas"), notas_);
    auto *ninguna = new QWidget(pcInfo_);
    ninguna->setObjectName(QStringLiteral("tsNinguna"));
    pcInfo_->addTab(ninguna, QStringLiteral("&Ninguna"));
    // Initial heights are 260 for the grid and 200 for the panel.
    splitter->setSizes({260, 200});
}

void TFormAgenda::Pagina_Info(const char *nombre, const QString &titulo, QWidget *contenido)
{
    auto *pagina = new QWidget(pcInfo_);
    pagina->setObjectName(QLatin1String(nombre));
    auto *caja = new QVBoxLayout(pagina);
    // Zero margins let the content fill its tab.
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(contenido);
    pcInfo_->addTab(pagina, titulo);
}

void TFormAgenda::Crear_Menu_Info()
{
    menuInfo_ = new QMenu(QString::fromUtf8("Ventana de In&formación"), this);
    menuInfo_->setObjectName(QStringLiteral("MenuInfo"));
    auto *grupo = new QActionGroup(menuInfo_);
    const char *const paginas[][2] = {
        {"OpcInfoTodos", "Información completa"}, {"OpcInfoNotas", "Notas"}, {"OpcInfoNinguna", "&Ninguna"}};
    // The 3 is the number of rows in `paginas`. `i` is both the menu position and the tab index.
    for (int i = 0; i < 3; ++i) {
        QAction *a = menuInfo_->addAction(QString::fromUtf8(paginas[i][1]));
        a->setObjectName(QLatin1String(paginas[i][0]));
        a->setCheckable(true);
        // Entry 0 starts checked because the first tab added is the current one.
        a->setChecked(i == 0);
        grupo->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { Mostrar_Pagina(i); });
    }
    auto *boton = new QToolButton(Barra_Edicion());
    boton->setObjectName(QStringLiteral("BtnVentanaInfo"));
    boton->setText(menuInfo_->title());
    boton->setMenu(menuInfo_);
    boton->setPopupMode(QToolButton::InstantPopup);
    // Right after the record-count panel.
    const QList<QAction *> acciones = Barra_Edicion()->actions();
    // value(1) is the bar's second action. If the bar has fewer, it gives null and insertWidget
    // appends the button at the end.
    Barra_Edicion()->insertWidget(acciones.value(1), boton);
}

void TFormAgenda::Mostrar_Pagina(int pagina)
{
    pcInfo_->setCurrentIndex(pagina);
    // Only page 2 hides the panel. For example, Mostrar_Pagina(1) shows the notes and shows the
    // panel again.
    pcInfo_->setVisible(pagina != 2);
    const QList<QAction *> acciones = menuInfo_->actions();
    // The check mark moves only for an index that has a menu entry.
    if (pagina >= 0 && pagina < acciones.size())
        acciones[pagina]->setChecked(true);
}

std::unique_ptr<TFormEditarAuxiliar> TFormAgenda::Crear_Editor()
{
    // Each call builds a new editor over the module's dataset.
    return std::make_unique<TFormEditarAgenda>(this, Dataset_Modulo());
}

QList<QPair<QString, int>> TFormAgenda::Columnas() const
{
    // The name column is 200 wide and every other column 110.
    QList<QPair<QString, int>> columnas{{QStringLiteral("sNombre"), 200}};
    for (const char *campo : {"sTelefono", "sMovil", "sFax", "sEmail", "sWeb", "sCodigo", "sPoblacion", "sProvincia",
                              "sPais", "mNotas"})
        columnas.append({QLatin1String(campo), 110});
    return columnas;
}

QString TFormAgenda::Texto_Campo(const QString &campo) const
{
    const Dataset *ds = Dataset_Modulo();
    // Returns an empty string when there is no dataset, it is closed or empty, or the field is not
    // found.
    const Campo *c = ds && ds->Activo() && !ds->Vacio() ? ds->Buscar_Campo(campo) : nullptr;
    return c ? c->Texto() : QString();
}

void TFormAgenda::Llamar(const QString &campo)
{
    // The contact's name goes to the dialer together with the text of the chosen number field.
    TTapiDialer::CallContact(*dialer_, Texto_Campo(QStringLiteral("sNombre")), Texto_Campo(campo));
}

void TFormAgenda::After_Scroll()
{
    cxVerticalGrid_->RefrescarVerticalGrid();
    notas_->setPlainText(Texto_Campo(QStringLiteral("mNotas")));
}

void TFormAgenda::Despues_Comando()
{
    After_Scroll();
    // Gives the focus back to the grid after the panel is refreshed.
    Tabla()->setFocus();
}

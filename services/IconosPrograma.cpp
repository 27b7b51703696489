/*
 * Icono maps the program's action and component names to icons through one fixed table, built on
 * first use. A source starting with ":" is loaded from the embedded resources, and any other
 * source is looked up in the icon theme. Before every lookup, Icono calls Preparar_Tema, which
 * does its work only on the first call: it registers the resources, widens the theme search paths
 * and selects Breeze. Nombres returns the same table's keys.
 */
#include "services/IconosPrograma.h"

#include <QDir>
#include <QHash>
#include <QStandardPaths>

// The drawings live in this library's resources; outside any namespace, as Qt asks.
static void Iniciar_Recursos()
{
    Q_INIT_RESOURCE(iconos);
}

namespace IconosPrograma {

namespace {

// Theme icon names; a name starting with ":" is one of the program's own drawings.
const QHash<QString, QString> &Mapa()
{
    // A function-local static, so the table exists before its first lookup whatever order the
    // files' statics are initialised in, and it is kept for the run.
    static const QHash<QString, QString> m = {
        {QStringLiteral("Programa"), QStringLiteral(":/iconos/kwequillbook.svg")},
        {QStringLiteral("AccBarraTareas"), QStringLiteral(":/iconos/bandeja.svg")},
        {QStringLiteral("AccMiembros"), QStringLiteral("system-users")},
        {QStringLiteral("AccBdPpal"), QStringLiteral("view-pim-journal")},
        {QStringLiteral("AccFotos"), QStringLiteral("folder-pictures")},
        {QStringLiteral("AccAux"), QStringLiteral("folder-database")},
        {QStringLiteral("AccTipos"), QStringLiteral("user-group-properties")},
        {QStringLiteral("AccGrupos"), QStringLiteral("tag")},
        {QStringLiteral("AccAgenda"), QStringLiteral("view-pim-contacts")},
        {QStringLiteral("AccPaises"), QStringLiteral("globe")},
        {QStringLiteral("AccBuscar"), QStringLiteral("edit-find")},
        {QStringLiteral("AccRepBuscar"), QStringLiteral("go-down-search")},
        {QStringLiteral("AccLocalizar"), QStringLiteral("find-location")},
        {QStringLiteral("AccWPTools"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("AccHojaCalc"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("AccCalculadora"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("AccOpciones"), QStringLiteral("configure")},
        {QStringLiteral("AccBackup"), QStringLiteral("document-save")},
        {QStringLiteral("AccRestore"), QStringLiteral("document-revert")},
        {QStringLiteral("AccF1"), QStringLiteral("help-contents")},
        {QStringLiteral("AccAcercaDe"), QStringLiteral("help-about")},
        {QStringLiteral("AccSalir"), QStringLiteral("application-exit")},
        {QStringLiteral("AccEditar"), QStringLiteral("document-edit")},
        {QStringLiteral("AccCrear"), QStringLiteral("list-add")},
        {QStringLiteral("AccCopiar"), QStringLiteral("edit-copy")},
        {QStringLiteral("AccEliminar"), QStringLiteral("edit-delete")},
        {QStringLiteral("AccInformes"), QStringLiteral("document-print")},
        {QStringLiteral("AccPrimerReg"), QStringLiteral("go-first")},
        {QStringLiteral("AccPagAnt"), QStringLiteral("go-previous")},
        {QStringLiteral("AccPagSig"), QStringLiteral("go-next")},
        {QStringLiteral("AccUltimoReg"), QStringLiteral("go-last")},
        {QStringLiteral("AccCerrarFuncion"), QStringLiteral("window-close")},
        {QStringLiteral("Candado"), QStringLiteral("object-locked")},
        {QStringLiteral("CandadoAbierto"), QStringLiteral("object-unlocked")},
        {QStringLiteral("Restaurar"), QStringLiteral("window-restore")},
    };
    return m;
}

// Breeze wherever the program runs: the desktop's own theme may lack these names.
void Preparar_Tema()
{
    static bool hecho = false;
    // The flag is set before the work, so every later call returns at once.
    if (hecho)
        return;
    hecho = true;
    // Resources must be registered before any ":" path is loaded, which is why this sits in the
    // one-time step that Icono always runs first.
    Iniciar_Recursos();
    // The paths Qt already knows are kept and come first; the loop and the check below only
    // append.
    QStringList rutas = QIcon::themeSearchPaths();
    // Each generic data folder contributes its "icons" subfolder, e.g. "~/.local/share" gives
    // "~/.local/share/icons"; a folder already listed is skipped.
    for (const QString &datos : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString iconos = QDir(datos).filePath(QStringLiteral("icons"));
        if (!rutas.contains(iconos))
            rutas << iconos;
    }
    if (!rutas.contains(QStringLiteral("/usr/share/icons")))
        rutas << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(rutas);
    // The theme name is set after the paths, so fromTheme searches for "breeze" in the widened
    // list.
    QIcon::setThemeName(QStringLiteral("breeze"));
}

}  // namespace

QIcon Icono(const QString &nombre)
{
    Preparar_Tema();
    const QString fuente = Mapa().value(nombre);
    // An unknown name yields an empty source from value(), hence the empty icon.
    if (fuente.isEmpty())
        return {};
    // e.g. "Programa" maps to ":/iconos/kwequillbook.svg" and comes from the resources, while
    // "AccSalir" maps to "application-exit" and comes from the theme.
    return fuente.startsWith(u':') ? QIcon(fuente) : QIcon::fromTheme(fuente);
}

QStringList Nombres()
{
    // The keys come in the hash's own order, not in the table's order.
    return Mapa().keys();
}

}  // namespace IconosPrograma

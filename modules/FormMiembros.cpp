/*
 * Builds the members module window over the data module's members query. The constructor lays out
 * the record bars and a filter bar with group, year and name filters. Al_Mostrar fills the group
 * list, restores the remembered parameters, opens the query (which builds the grid through
 * Crear_Vista while the query is still closed) and only then creates the member editor. All three
 * filters feed Filtros(), from which both the module condition and the grid's base statement are
 * built, and Sql_Query rewrites the grid statement's sort through the members query's own
 * ordering.
 */
#include "modules/FormMiembros.h"

#include "core/FicheroOpciones.h"
#include "data/ModuloDatos.h"
#include "engine/Dataset.h"
#include "engine/DialectoSql.h"
#include "grids/ModeloVista.h"
#include "grids/TVistaTabla.h"
#include "modules/BarrasModulo.h"
#include "modules/DelegadoMiniatura.h"
#include "modules/FormEditarMiembro.h"
#include "services/IconosPrograma.h"
#include "widgets/Avisos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace BarrasModulo;

namespace {

// Columns of the grid in order; the hidden ones come back through the grid menu.
const TColumnaModulo kColumnas[] = {
    {"Imagen", 50, "Image"},
    {"sNombre", 120, "Name"},
    {"Fecha", 100, "Date"},
    {"sEdad", 120, "Elapsed"},
    {"sTipo", 150, "Group"},
    {"sContacto", 200, "Contact"},
    {"sIdentificacion", 120, "Identification"},
    {"mNotas", 150, "Notes", false},
    {"FechaModif", 100, "Updated", false},
    {"FechaCreacion", 100, "Created", false},
    {"sCreadoPor", 100, "Created by", false},
    {"sModificadoPor", 100, "Updated by", false},
};

// The program options' registry settings: they hold the members window's remembered parameters and
// the information-page option read in Al_Mostrar.
TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

}  // namespace

// A null data module passes a null query, and Al_Mostrar then returns without opening anything.
TFormMiembros::TFormMiembros(QWidget *owner, TFormModuloDatos *datos)
    : TFormModuloFiltros(owner, datos, TFuncion::Miembros, datos ? datos->QryMiembros : nullptr,
                         TDescripcionPanelInfo::Miembros())
{
    setObjectName(QStringLiteral("FormMiembros"));
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("AccMiembros")));
    Poner_Contexto_Ayuda(32010);
    Crear_Barras_Registros();
    QToolBar *filtros = Crear_Barra_Filtros();
    // The list is named "luGrupo" so that the base class can find it by name to save and restore
    // the chosen group key.
    luGrupo_ = Crear_Filtro_Lista(filtros, "luGrupo", "LblGrupo", QStringLiteral("Grupo "), "BtnSupFiltroGrupo");
    luGrupo_->setToolTip(QStringLiteral("Filtrar registros por grupo"));
    findChild<QToolButton *>(QStringLiteral("BtnSupFiltroGrupo"))->setToolTip(QStringLiteral("Suprimir el filtro de grupo"));
    // The filters go on the bar in creation order; the text filter must exist before Filtros() is
    // called, because Filtros() reads edFiltroCampo_.
    cbFiltroAnio_ = Crear_Filtro_Anio(filtros);
    Crear_Filtro_Texto(filtros, QStringLiteral(" Nombre "));
}

TFormMiembros::~TFormMiembros() = default;

TFiltrosMiembros TFormMiembros::Filtros() const
{
    // Chosen group key, chosen year and typed name, read as they stand at the moment of the call.
    return {Clave_Combo(luGrupo_), Anio_Combo(cbFiltroAnio_), edFiltroCampo_->text()};
}

QString TFormMiembros::Filtro_Modulo() const
{
    return TConsultaMiembros::Filtro_Modulo(Filtros());
}

// The members the module filters leave, unordered.
QString TFormMiembros::Sql_Modulo() const
{
    // No sort is put here, because the grid view adds its own sort on top of this base.
    return TConsultaMiembros::Sql({}, Filtros(), {}, false);
}

// The grid view's statement, with names sorted without regard to case.
QString TFormMiembros::Sql_Query() const
{
    // The base class returns the grid view's statement; Quitar_Orden strips its ORDER BY clause
    // and hands the clause back in `orden`. When the view has a sort, that sort is rebuilt through
    // TConsultaMiembros::Orden; without one, the statement is returned stripped.
    QString orden;
    const QString sql = DialectoSql::Quitar_Orden(TFormModuloFiltros::Sql_Query(), &orden);
    return orden.isEmpty() ? sql : sql + QStringLiteral(" order by ") + TConsultaMiembros::Orden(orden);
}

TBytes<TParamVentanaModulo::Tamano> &TFormMiembros::Region_Parametros() const
{
    return Opc().ParamMiembros;
}

void TFormMiembros::Crear_Vista()
{
    // A default-sort item that starts with a capital sorts ascending.
    Crear_Vista_Tabla(QStringLiteral("Members"), QStringLiteral("SNombre"), kColumnas);
    // A single delegate serves whichever column currently holds the picture field.
    miniaturas_ = new TDelegadoMiniatura(Vista()->Arbol());
    // A layout, sort or column move changes the view state, so the delegate is assigned again.
    connect(Vista(), &TVistaTabla::Estado_Cambiado, this, &TFormMiembros::Poner_Miniaturas);
    Poner_Miniaturas();
}

void TFormMiembros::Poner_Miniaturas()
{
    const ModeloVista *modelo = Vista()->Modelo();
    const int imagen = modelo->Columna_Campo(QStringLiteral("Imagen"));
    // The loop starts at 1 because column 0 is the row indicator. Every column except the picture
    // column gets nullptr, so a column that no longer holds the picture goes back to the default
    // delegate.
    for (int c = 1; c < modelo->columnCount(); ++c)
        Vista()->Arbol()->setItemDelegateForColumn(c, c == imagen ? miniaturas_ : nullptr);
}

void TFormMiembros::Al_Mostrar()
{
    // Once the grid exists (modelo_ set), a later showing does nothing; without a query there is
    // nothing to open.
    if (modelo_ || !qry_)
        return;
    try {
        // Only the groups of the types function, sorted by name. The list must be filled before
        // Restaurar_Parametros so that the saved group key can be selected in it.
        Llenar_Combo(luGrupo_, datos_->SesionBds(),
                     QStringLiteral("select Id, sNombre from BdGrupos where pFuncion = %1 order by sNombre").arg(int(TFuncion::Tipos)));
        Restaurar_Parametros();
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return;
    }
    // Abrir_Query has already reported the failure. No editor is created, so Hay_Editor stays
    // false and record commands are not taken.
    if (!Abrir_Query())
        return;
    editor_ = std::make_unique<TFormEditarMiembro>(this, *datos_);
    panel_->cambiarPagina = Opc().CambiarVentanaInfo;
    // Keeps the information panel in step with the current record; the base Al_Cerrar clears this
    // callback.
    qry_->AfterScroll = [this](Dataset &) { panel_->Refrescar(); };
    // The default order is by name: the first member stays current.
    Tras_Cambio_Datos();
}

void TFormMiembros::Al_Cerrar()
{
    TFormModuloFiltros::Al_Cerrar();
    // Runs after the base class has saved the parameters. Once the editor is released, Hay_Editor
    // is false and record commands go to tFormMdi.
    editor_.reset();
}

void TFormMiembros::Abrir_Editor_Registro(int modo, bool copia)
{
    // Abrir_Editor has already checked Hay_Editor, so editor_ is set here.
    editor_->Abrir(modo, copia);
}

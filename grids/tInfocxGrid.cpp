/*
 * Holds a grid's view state in estado (columns, sort, filters, groups and summaries) and turns it
 * into SQL through ConsultaVista, always starting from the dataset's SQL saved in sqlBase_. The
 * constructor chains the dataset's After events so that opens, posts, deletes and refreshes start
 * a background count. When the count arrives, its signal calls the contador callback and
 * recomputes the totals. Sort and filter changes go through Reconstruir, which re-queries the
 * dataset while those events are muted, and the destructor restores the saved handlers.
 */
#include "grids/tInfocxGrid.h"

#include <algorithm>

#include "core/ReporteErrores.h"
#include "core/Textos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "grids/ConsultaVista.h"

std::function<void(Dataset &)> tInfocxGrid::Callback_Construir_Query;
bool tInfocxGrid::ColapsarGrupos = false;

namespace {

// "Fecha" ascending, "fecha" descending.
bool Ascendente(const QString &item)
{
    // Only the first character decides the direction: an uppercase A to Z letter or U+00D1 means
    // ascending. Anything else, including a lowercase letter, a digit or empty text, means
    // descending.
    const QChar c = item.isEmpty() ? QChar() : item.front();
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QChar(0x00D1);
}

QStringList Items(const QString &lista)
{
    // Spaces are trimmed and blank items dropped: " a; ;B" gives "a" and "B".
    QStringList r;
    for (const QString &i : lista.split(QLatin1Char(';')))
        if (!i.trimmed().isEmpty())
            r << i.trimmed();
    return r;
}

} // namespace

tInfocxGrid::tInfocxGrid(Dataset *dataset, QObject *owner) : QObject(owner), dataset_(dataset)
{
    if (dataset) {
        // The dataset's SQL at construction time is the base that every rebuilt statement starts
        // from.
        sqlBase_ = dataset->Sql();
        connect(dataset, &Dataset::Num_Registros_Listo, this, &tInfocxGrid::Registros_Contados);
    }
    Encadenar_Eventos();
}

tInfocxGrid::~tInfocxGrid()
{
    if (!dataset_)
        return;
    // Restoring the saved handlers removes this object's wrappers, so the dataset stops calling
    // into a destroyed companion.
    dataset_->AfterOpen = afterOpen_;
    dataset_->AfterPost = afterPost_;
    dataset_->AfterDelete = afterDelete_;
    dataset_->AfterRefresh = afterRefresh_;
}

void tInfocxGrid::Encadenar_Eventos()
{
    if (!dataset_)
        return;
    afterOpen_ = dataset_->AfterOpen;
    afterPost_ = dataset_->AfterPost;
    afterDelete_ = dataset_->AfterDelete;
    afterRefresh_ = dataset_->AfterRefresh;
    // Each wrapper calls the handler that was there before and then counts again, unless a rebuild
    // is running. Reconstruir's own reopen therefore does not count; Filtro_Cambiado counts
    // explicitly instead.
    const auto cadena = [this](std::function<void(Dataset &)> guardado) {
        return [this, guardado](Dataset &d) {
            if (guardado)
                guardado(d);
            if (!enReconstruccion_)
                ActualizarContador();
        };
    };
    dataset_->AfterOpen = cadena(afterOpen_);
    dataset_->AfterPost = cadena(afterPost_);
    dataset_->AfterDelete = cadena(afterDelete_);
    dataset_->AfterRefresh = cadena(afterRefresh_);
}

void tInfocxGrid::Preparar(const QString &camposBusqueda, const QString &ordenDefecto)
{
    estado = {};
    if (!dataset_)
        return;
    // Names are wrapped in ';' and passed through Minusculas, so only whole names in the search
    // list give a column tag 1.
    const QString busqueda = QLatin1Char(';') + Minusculas(camposBusqueda) + QLatin1Char(';');
    const bool consulta = dataset_->Es_Consulta();
    for (const Campo *c : dataset_->Campos()) {
        if (!c->Visible)
            continue;
        TColumnaVista col;
        col.campo = c->Nombre();
        col.titulo = c->Etiqueta();
        const bool calculado = c->Clase_Campo() == Campo::Clase::Calculado;
        col.filtrable = !calculado;
        // Memo and blob columns are never sortable, and neither are calculated columns over a
        // query dataset. Calculated columns are never filterable.
        col.ordenable = c->Tipo() != TipoCampo::Memo && c->Tipo() != TipoCampo::Blob && !(calculado && consulta);
        if (busqueda.contains(QLatin1Char(';') + Minusculas(c->Nombre()) + QLatin1Char(';')))
            col.tag = 1;
        estado.columnas << col;
    }
    if (!estado.columnas.isEmpty())
        estado.sumarios << TSumario{estado.columnas.first().campo, TipoSumario::Cuenta, {}};
    // When there is no default sort, the search fields give the sort.
    Aplicar_Orden_Defecto(estado, ordenDefecto.isEmpty() ? camposBusqueda : ordenDefecto);
}

void tInfocxGrid::Aplicar_Orden_Defecto(TEstadoVista &estado, const QString &lista)
{
    estado.Quitar_Orden();
    for (const QString &item : Items(lista))
        if (estado.Columna(item))
            estado.Ordenar(item, Ascendente(item) ? 1 : 2, true);
}

QString tInfocxGrid::TextoOrdenVista(const QString &ordenDefecto)
{
    QStringList partes;
    for (const QString &item : Items(ordenDefecto))
        partes << item + (Ascendente(item) ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return partes.join(QStringLiteral(", "));
}

QString tInfocxGrid::TextoOrdenVista() const
{
    return dataset_ ? ConsultaVista(*dataset_, sqlBase_, estado).Texto_Orden() : QString();
}

QString tInfocxGrid::TextoFiltroVista() const
{
    return dataset_ ? ConsultaVista(*dataset_, sqlBase_, estado).Texto_Filtro() : QString();
}

QString tInfocxGrid::Sql_Vista() const
{
    return dataset_ ? ConsultaVista(*dataset_, sqlBase_, estado).Sql() : QString();
}

int tInfocxGrid::ContarRegistros() const
{
    if (!dataset_ || !dataset_->Activo())
        return 0;
    try {
        return dataset_->Num_Registros();
    } catch (const std::exception &) {
        return 0; // an uncountable result shows no records
    }
}

void tInfocxGrid::ActualizarContador()
{
    // Counting a large filtered result takes a while: the rows show first,
    // and the count and the totals follow when the count is ready.
    if (dataset_ && dataset_->Activo())
        dataset_->Contar_En_Segundo_Plano();
    else
        Registros_Contados(0);
}

void tInfocxGrid::Registros_Contados(int registros)
{
    if (contador)
        contador(registros);
    try {
        Calcular_Totales();
    } catch (const std::exception &e) {
        // A footer without totals is no reason to stop the window.
        Registrar_Error(QString::fromUtf8(e.what()));
    }
}

bool tInfocxGrid::ModoGrid()
{
    // With grid mode switched off, or with no dataset, the previously decided value is returned
    // unchanged.
    if (sinModoGrid || !dataset_)
        return modoGrid_;
    // Grouping stays: groups are read by SQL too.
    modoGrid_ = dataset_->Es_Consulta() && ConsultaVista(*dataset_, sqlBase_, estado).Reconstruible();
    // Windows of about a screen: the first screen reads no more than it shows.
    if (modoGrid_)
        dataset_->FilasVentana = std::min(dataset_->FilasVentana, FilasModoGrid);
    titulo = Primera_Mayuscula(Minusculas(titulo));
    return modoGrid_;
}

void tInfocxGrid::Reconstruir()
{
    if (!dataset_)
        return;
    enReconstruccion_ = true;
    // A custom constructor replaces the whole rebuild. The dataset is not closed, controls stay
    // enabled and AfterScroll is not called.
    if (constructor) {
        try {
            constructor(*dataset_);
        } catch (...) {
            enReconstruccion_ = false;
            // The flag is cleared before rethrowing so that later events count again.
            throw;
        }
        enReconstruccion_ = false;
        emit Datos_Reconstruidos();
        return;
    }
    const bool abierto = dataset_->Activo();
    // Controls are disabled for the close and reopen, and enabled again on both the normal path
    // and the exception path.
    dataset_->Desactivar_Controles();
    try {
        dataset_->Cerrar();
        // When the shared callback is set, it builds the query for every companion instead of the
        // view's SQL.
        if (Callback_Construir_Query)
            Callback_Construir_Query(*dataset_);
        else
            dataset_->Poner_Sql(Sql_Vista());
        // Only a dataset that was open before is reopened; a closed one just receives the new SQL.
        if (abierto)
            dataset_->Abrir();
    } catch (...) {
        dataset_->Activar_Controles();
        enReconstruccion_ = false;
        throw;
    }
    dataset_->Activar_Controles();
    enReconstruccion_ = false;
    emit Datos_Reconstruidos();
    // This runs after Datos_Reconstruidos so that handlers of the current record see the reopened
    // data.
    if (dataset_->AfterScroll)
        dataset_->AfterScroll(*dataset_);
}

void tInfocxGrid::Orden_Cambiado()
{
    Reconstruir();
}

void tInfocxGrid::Filtro_Cambiado()
{
    Reconstruir();
    // Only filter changes count again, because a new sort leaves the number of records unchanged.
    ActualizarContador();
}

void tInfocxGrid::Calcular_Totales()
{
    // Old values are cleared first, so a skipped computation leaves empty totals rather than stale
    // ones.
    for (TSumario &s : estado.sumarios)
        s.valor = QVariant();
    if (!dataset_ || !dataset_->Activo() || estado.sumarios.isEmpty())
        return;
    // Plain row counts are the record count, which the dataset keeps without
    // reading the table while the view is unfiltered.
    const bool soloCuentas = !estado.opciones.sumariosNoVacios
                             && std::all_of(estado.sumarios.cbegin(), estado.sumarios.cend(),
                                            [](const TSumario &s) { return s.tipo == TipoSumario::Cuenta; });
    if (soloCuentas) {
        // Every summary takes the same count: three Cuenta summaries all show, say, 120.
        const int registros = ContarRegistros();
        for (TSumario &s : estado.sumarios)
            s.valor = registros;
        emit Totales_Calculados();
        return;
    }
    QList<int> indices;
    const QString sql = ConsultaVista(*dataset_, sqlBase_, estado).Sql_Totales(&indices);
    // An empty statement leaves the totals empty and emits no signal.
    if (sql.isEmpty())
        return;
    const ResultadoSql r = dataset_->Sesion_Dataset()->Ejecutar(sql);
    if (!r.filas.isEmpty())
        for (int i = 0; i < indices.size(); ++i)
            estado.sumarios[indices[i]].valor = r.filas[0].value(i);
    emit Totales_Calculados();
}

QVariantList tInfocxGrid::Lista_Valores(const QString &campo) const
{
    QVariantList valores;
    if (!dataset_)
        return valores;
    const QString sql = ConsultaVista(*dataset_, sqlBase_, estado).Sql_Lista_Valores(campo);
    if (sql.isEmpty())
        return valores;
    const Campo *c = dataset_->Buscar_Campo(campo);
    for (const QVariantList &fila : dataset_->Sesion_Dataset()->Ejecutar(sql).filas) {
        const QVariant v = c ? c->Normalizar(fila.value(0)) : fila.value(0);
        // Values are normalized by the field first, then nulls and empty strings are dropped.
        if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            valores << v;
    }
    // String fields are re-sorted with the locale's comparison; other kinds keep the statement's
    // order.
    if (c && c->Tipo() == TipoCampo::Cadena)
        std::sort(valores.begin(), valores.end(), [](const QVariant &a, const QVariant &b) {
            return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
        });
    return valores;
}

QList<TGrupoVista> tInfocxGrid::Grupos(int nivel, const QVariantList &padres) const
{
    QList<TGrupoVista> grupos;
    if (!dataset_)
        return grupos;
    QVariantList parametros;
    QList<int> indices;
    // Group footers take their totals from the same grouping statement.
    const bool totales = estado.opciones.pieGrupos != 0 && !estado.sumarios.isEmpty();
    const QString sql = ConsultaVista(*dataset_, sqlBase_, estado).Sql_Grupos(nivel, padres, &parametros,
                                                                              totales ? &indices : nullptr);
    // The field grouped at this level normalizes each group value the same way Lista_Valores does.
    const Campo *c = dataset_->Buscar_Campo(estado.Agrupadas().value(nivel)->campo);
    for (const QVariantList &fila : dataset_->Sesion_Dataset()->Ejecutar(sql, parametros).filas) {
        // Each row holds the group value, its row count, and then totals from column 2 on. With
        // indices {0, 2}, column 2 goes to total 0 and column 3 to total 2, and the other totals
        // stay null.
        TGrupoVista g{c ? c->Normalizar(fila.value(0)) : fila.value(0), fila.value(1).toInt(), {}};
        if (totales) {
            g.totales.resize(estado.sumarios.size());
            for (int i = 0; i < indices.size(); ++i)
                g.totales[indices[i]] = fila.value(2 + i);
        }
        grupos << g;
    }
    return grupos;
}

Dataset *tInfocxGrid::Dataset_Copia() const
{
    // Needs a dataset. The copy is a new, unopened object owned by the caller, with the same
    // session, SQL, window size, fields, calculation handler and filter.
    auto *ds = new Dataset(dataset_->Sesion_Dataset());
    ds->Poner_Sql(dataset_->Sql());
    ds->FilasVentana = dataset_->FilasVentana;
    for (const Campo *c : dataset_->Campos()) {
        Campo *n = ds->Agregar_Campo(c->Nombre(), c->Tipo(), c->Tamano());
        n->Poner_Etiqueta(c->EtiquetaPropia());
        n->Visible = c->Visible;
        if (c->Clase_Campo() == Campo::Clase::Calculado)
            n->Poner_Calculado();
        else if (c->Clase_Campo() == Campo::Clase::Lookup)
            n->Poner_Lookup(c->CampoClave(), c->TablaLookup(), c->CampoClaveLookup(), c->CampoResultado());
    }
    ds->OnCalcFields = dataset_->OnCalcFields;
    ds->Poner_Filtro(dataset_->Filtro(), dataset_->Parametros_Filtro());
    ds->Poner_Filtrado(dataset_->Filtrado());
    return ds;
}

Dataset *tInfocxGrid::Dataset_Grupo(const QVariantList &valores) const
{
    Dataset *ds = Dataset_Copia();
    QStringList campos;
    for (const TColumnaVista *c : estado.Agrupadas())
        campos << c->campo;
    QVariantList parametros;
    const QString filtro = ConsultaVista::Condicion_Grupo(campos, valores, &parametros);
    // An active filter is kept and joined as "(previous) and (group condition)". Its parameters
    // come before the group's, so the placeholders keep their order.
    const QString previo = ds->Filtrado() ? ds->Filtro().trimmed() : QString();
    QVariantList todos = previo.isEmpty() ? QVariantList() : ds->Parametros_Filtro();
    todos += parametros;
    ds->Poner_Filtro(previo.isEmpty() ? filtro : QStringLiteral("(%1) and (%2)").arg(previo, filtro), todos);
    ds->Poner_Filtrado(true);
    // Unlike Dataset_Copia, the group dataset is returned open.
    ds->Abrir();
    return ds;
}

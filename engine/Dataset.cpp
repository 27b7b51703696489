/*
 * Presents a table or an SQL query of a session as a cursor over rows, with field objects, edit
 * and insert states, and event hooks. Leer_Resultado picks one of two sources. A live result has a
 * key field and a VentanaClaves that reads keys and rows by windows. Otherwise canned rows are
 * held in FilasEnlatadas. Valores_Fila gives each row's field values, normalising stored columns,
 * resolving look-ups through a per-field cache and running OnCalcFields. The current row is kept
 * in Impl::actual. Changes go Editar (lock and check), then Grabar, Escribir and Actualizar or
 * Session::Insertar; Cancelar drops them and releases the lock.
 */
#include "engine/Dataset.h"

#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/DialectoSql.h"
#include "engine/FilasEnlatadas.h"
#include "engine/Sesion.h"
#include "engine/VentanaClaves.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPromise>
#include <QSet>
#include <QThreadPool>

#include <climits>

namespace {

QString Combinar_Filtro(const QString &sql, const QString &filtro, QString *orden)
{
    // The order by is always removed from the SQL and handed back through orden, so callers can
    // add it after the filter or leave it out of counts.
    const QString base = DialectoSql::Quitar_Orden(sql, orden);
    if (filtro.trimmed().isEmpty())
        return base;
    // Wrapping the base as subquery kqf lets the filter name the result's columns.
    return QStringLiteral("select * from (%1) kqf where (%2)").arg(base, filtro);
}

// True when every item of the order is a column of the table, or the
// upper-case form of one.
bool Orden_De_Tabla(const QString &orden, const DefTabla &def)
{
    for (const DialectoSql::ItemOrden &i : DialectoSql::Items_Orden(orden)) {
        QString e = i.expr;
        // "upper(" is 6 characters, and mid(6, size - 7) also drops the closing parenthesis. For
        // example, "upper(nombre)" has 13 characters, giving mid(6, 6), which is "nombre". An
        // empty order has no items, so it passes.
        if (e.startsWith(QLatin1String("upper("), Qt::CaseInsensitive) && e.endsWith(QLatin1Char(')')))
            e = e.mid(6, e.size() - 7).trimmed();
        if (!def.Campo(e))
            return false;
    }
    return true;
}

bool Es_Texto(const Campo *c)
{
    // Only these field types are compared as text, case-folded or by prefix, in Localizar.
    return c->Tipo() == TipoCampo::Cadena || c->Tipo() == TipoCampo::Memo;
}

} // namespace

struct Dataset::Impl {
    Sesion *sesion = nullptr;
    QString tabla, indice, sql;
    // vivoPedido is what was asked for. Whether the result really is live is decided on each read
    // and kept in vivo.
    bool esConsulta = false, vivoPedido = false, exclusivo = false, soloLectura = false;
    bool copiarAlAnadir = false, anadiendoCopia = false;
    QString filtro;
    QVariantList parametrosFiltro;
    bool filtrado = false;
    QList<Campo *> campos;
    bool camposAuto = false;
    // Counts nested Desactivar_Controles calls. Change signals are held back while this is above
    // zero.
    int controlesDesactivados = 0;

    EstadoDataset estado = EstadoDataset::Inactivo;
    bool vivo = false;
    bool usoTabla = false;
    QString clave;        // key field of a live result
    QString sqlSinOrden;  // with the filter
    QVariantList parametros; // bound to sqlSinOrden
    QString orden;
    QStringList columnas; // result columns
    QList<int> columnaCampo; // result column per field, -1 when none
    VentanaClaves ventana;   // live: the rows read so far
    FilasEnlatadas enlatadas;       // canned rows
    QHash<QString, QHash<QString, QVariant>> lookups; // field -> key -> value
    // Raised on every read and every background count. An answer carrying an older number is
    // ignored.
    int generacionCuenta = 0;       // counts asked in the background, to drop stale answers
    qint64 claveCalculada = -1;     // live: row whose field values are in calculada
    QVariantList calculada;

    int fila = -1;
    bool bof = true, eof = true;
    QVariantList actual, original; // per field
    QVariantList originalTabla;    // stored values read when the edit began, per field
    // -1 while no record lock is held. Editar sets it, and Escribir, Cancelar and Borrar release
    // it.
    qint64 bloqueado = -1;         // key locked for edit
    // -1 means no place has been chosen yet. Insertar then uses the current row.
    int filaInsercion = -1;

    // For a live result this is only the rows known so far, not the total.
    int Num() const { return vivo ? ventana.Conocidas() : enlatadas.Num(); }

    // Makes row `fila` known when it exists; returns a number above `fila`
    // when it does, otherwise the number of rows.
    int Leer_Claves(int fila)
    {
        if (!vivo)
            return enlatadas.Num();
        // Reading may renumber rows, so the cursor is adjusted after every read.
        const int n = ventana.Leer_Hasta(fila);
        Ajustar();
        return n;
    }

    // A stale count placed the rows: the cursor moves with them.
    void Ajustar()
    {
        const int delta = ventana.Tomar_Desplazamiento();
        // A cursor off any row (-1) stays put. Otherwise it shifts, never below 0. For example,
        // row 10 with a delta of -3 gives 7, and row 2 with a delta of -5 gives 0.
        if (delta != 0 && fila >= 0)
            fila = std::max(fila + delta, 0);
    }

    // With no key recorded, the next Valores_Fila works the row out again.
    void Olvidar_Calculada() { claveCalculada = -1; }
};

Dataset::Dataset(Sesion *sesion, QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->sesion = sesion;
}

Dataset::~Dataset()
{
    // Closing on destruction runs no handlers: what they capture may be gone.
    BeforeOpen = AfterOpen = BeforeClose = AfterClose = nullptr;
    BeforeCancel = AfterCancel = nullptr;
    // Signals are blocked too, so closing emits nothing to views.
    blockSignals(true);
    try {
        Cerrar();
    } catch (...) {
        // A dataset going away cannot report; its locks end with the session anyway.
    }
    // Cerrar already deleted auto fields and emptied the list, so only the user's fields remain
    // here.
    qDeleteAll(d->campos);
}

Sesion *Dataset::Sesion_Dataset() const { return d->sesion; }
void Dataset::Poner_Sesion(Sesion *sesion) { d->sesion = sesion; }

void Dataset::Poner_Tabla(const QString &tabla, const QString &indice)
{
    d->tabla = tabla;
    d->indice = indice;
    d->esConsulta = false;
}

void Dataset::Poner_Sql(const QString &sql)
{
    d->sql = sql;
    d->esConsulta = true;
    // The main table is taken from the SQL. It decides whether a live result and editing are
    // possible, and may be empty.
    d->tabla = DialectoSql::Tabla_Principal(sql);
}

QString Dataset::Tabla() const { return d->tabla; }
QString Dataset::Sql() const { return d->sql; }
bool Dataset::Es_Consulta() const { return d->esConsulta; }
QString Dataset::Indice() const { return d->indice; }
void Dataset::Poner_Indice(const QString &indice)
{
    d->indice = indice;
    // Refrescar first posts any pending edit.
    if (Activo())
        Refrescar();
}
void Dataset::Poner_Vivo(bool vivo) { d->vivoPedido = vivo; }
bool Dataset::Vivo() const { return d->vivo; }
void Dataset::Poner_Exclusivo(bool exclusivo) { d->exclusivo = exclusivo; }
void Dataset::Poner_SoloLectura(bool soloLectura) { d->soloLectura = soloLectura; }
bool Dataset::SoloLectura() const { return d->soloLectura; }
void Dataset::Poner_CopiarAlAnadir(bool copiar) { d->copiarAlAnadir = copiar; }
bool Dataset::CopiarAlAnadir() const { return d->copiarAlAnadir; }
bool Dataset::Anadiendo_Copia() const { return d->anadiendoCopia; }

Campo *Dataset::Agregar_Campo(const QString &nombre, TipoCampo tipo, int tamano)
{
    auto *c = new Campo(this, nombre, tipo, tamano);
    // Each field's position in campos is its index into actual, original and every row's value
    // list. The dataset owns the field and deletes it.
    c->indice_ = int(d->campos.size());
    d->campos.append(c);
    return c;
}

Campo *Dataset::Buscar_Campo(const QString &nombre) const
{
    // Names match without regard to case, and the first match wins.
    for (Campo *c : d->campos)
        if (c->Nombre().compare(nombre, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

Campo *Dataset::Campo_Por_Nombre(const QString &nombre) const
{
    Campo *c = Buscar_Campo(nombre);
    if (!c)
        throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Field \"%1\" not found").arg(nombre));
    return c;
}

const QList<Campo *> &Dataset::Campos() const { return d->campos; }

void Dataset::Borrar_Campos()
{
    qDeleteAll(d->campos);
    d->campos.clear();
}

void Dataset::Poner_Filtro(const QString &filtro, const QVariantList &parametros)
{
    d->filtro = filtro;
    d->parametrosFiltro = parametros;
    // While filtering is off, the new filter is only stored until Poner_Filtrado turns it on.
    if (Activo() && d->filtrado)
        Refrescar();
}
QString Dataset::Filtro() const { return d->filtro; }
QVariantList Dataset::Parametros_Filtro() const { return d->parametrosFiltro; }
void Dataset::Poner_Filtrado(bool filtrado)
{
    const bool cambia = filtrado != d->filtrado;
    d->filtrado = filtrado;
    if (Activo() && cambia)
        Refrescar();
}
bool Dataset::Filtrado() const { return d->filtrado; }
bool Dataset::Activo() const { return d->estado != EstadoDataset::Inactivo; }
EstadoDataset Dataset::Estado() const { return d->estado; }

void Dataset::Desactivar_Controles() { ++d->controlesDesactivados; }
void Dataset::Activar_Controles()
{
    // Reaching zero emits one Datos_Cambiados. A call when the count is already zero does nothing.
    if (d->controlesDesactivados > 0 && --d->controlesDesactivados == 0)
        emit Datos_Cambiados();
}
bool Dataset::Controles_Desactivados() const { return d->controlesDesactivados > 0; }

void Dataset::Crear_Campos_Auto()
{
    const DefTabla *def = d->tabla.isEmpty() ? nullptr : d->sesion->Buscar_Definicion(d->tabla);
    for (int i = 0; i < d->columnas.size(); ++i) {
        const QString &nombre = d->columnas[i];
        // A column that already has a field of that name keeps it.
        if (Buscar_Campo(nombre))
            continue;
        const DefCampo *dc = def ? def->Campo(nombre) : nullptr;
        if (dc) {
            Campo *c = Agregar_Campo(dc->nombre, dc->tipo, dc->tamano);
            c->Requerido = dc->requerido;
        } else {
            // A column not in the table's definition becomes a text field of size 0.
            Agregar_Campo(nombre, TipoCampo::Cadena, 0);
        }
    }
    d->camposAuto = true;
}

void Dataset::Leer_Resultado()
{
    Sesion &s = *d->sesion;
    QString base;
    if (d->esConsulta) {
        base = s.Llenar_Memoria(d->sql);
    } else {
        if (!s.Buscar_Definicion(d->tabla))
            throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" does not exist").arg(d->tabla));
        // A table is read in the order of the chosen index, then by its key so that equal index
        // values still have a fixed order. For example, index (apellido) and key id give "order by
        // apellido, id".
        base = QStringLiteral("select * from ") + d->tabla;
        const DefTabla *def = s.Buscar_Definicion(d->tabla);
        QStringList orden;
        for (const DefIndice &i : def->indices)
            if (i.nombre.compare(d->indice, Qt::CaseInsensitive) == 0)
                for (const QString &c : i.campos)
                    orden << (i.sinMayusculas ? c + QStringLiteral(" NOCASE") : c);
        if (!def->Campo_Clave().isEmpty())
            orden << def->Campo_Clave();
        if (!orden.isEmpty())
            base += QStringLiteral(" order by ") + orden.join(QStringLiteral(", "));
    }
    // A blank filter counts as none, even while filtering is on.
    const bool conFiltro = d->filtrado && !d->filtro.trimmed().isEmpty();
    d->sqlSinOrden = Combinar_Filtro(base, conFiltro ? d->filtro : QString(), &d->orden);
    d->parametros = conFiltro ? d->parametrosFiltro : QVariantList();
    const QString ordenSql = d->orden.isEmpty() ? QString() : QStringLiteral(" order by ") + d->orden;

    // A live result needs a single source table with a key among the columns.
    const DefTabla *def = d->tabla.isEmpty() ? nullptr : s.Buscar_Definicion(d->tabla);
    d->clave = def ? def->Campo_Clave() : QString();
    const bool memoria = d->sql.contains(QLatin1String("\\memory\\"), Qt::CaseInsensitive);
    d->vivo = !d->clave.isEmpty() && (!d->esConsulta || (d->vivoPedido && !memoria));
    d->enlatadas.Cerrar();
    d->lookups.clear();
    d->Olvidar_Calculada();
    // Any background count started before this read is dropped when it arrives.
    ++d->generacionCuenta;
    if (d->vivo) {
        try {
            // "where 1 = 0" returns the columns without any rows, to check that the key is among
            // them.
            d->columnas = s.Ejecutar(QStringLiteral("select * from (%1) kqc where 1 = 0").arg(d->sqlSinOrden),
                                     d->parametros).columnas;
            if (!d->columnas.contains(d->clave, Qt::CaseInsensitive))
                d->vivo = false;
        } catch (const EMotorBd &e) {
            // A query that cannot be wrapped this way falls back to canned rows. Any other error
            // ends the open.
            if (e.Codigo() != CodigosError::ErrorSql)
                throw;
            d->vivo = false;
        }
    }
    if (d->vivo) {
        VentanaClaves::Fuente f;
        f.sesion = &s;
        f.sql = d->sqlSinOrden;
        f.parametros = d->parametros;
        f.clave = d->clave;
        f.orden = d->orden;
        f.tabla = d->tabla;
        f.sinFiltro = !conFiltro && DialectoSql::Filas_De_Tabla(base);
        if (!conFiltro && !f.sinFiltro && def) {
            const QString campo = DialectoSql::Campo_Con_Valor(base);
            if (def->cuentasValor.contains(campo, Qt::CaseInsensitive))
                f.conValor = campo;
        }
        f.filas = FilasVentana;
        // Every row of the table, ordered by its own columns: the look-up joins
        // change neither which rows there are nor their places.
        if (f.sinFiltro && def && Orden_De_Tabla(d->orden, *def))
            f.sqlPosicion = QStringLiteral("select * from ") + d->tabla;
        d->ventana.Iniciar(f);
    } else {
        // Canned rows are read in full order, with the order by put back after the filter.
        d->enlatadas.Abrir(s, d->sqlSinOrden + ordenSql, d->parametros, FilasVentana);
        d->columnas = d->enlatadas.Columnas();
    }
    if (d->campos.isEmpty() || d->camposAuto)
        Crear_Campos_Auto();
    d->columnaCampo.clear();
    for (Campo *c : d->campos) {
        int col = -1;
        // Calculated fields are never tied to a column. With duplicate column names, the last one
        // matching wins.
        if (c->Clase_Campo() != Campo::Clase::Calculado)
            for (int i = 0; i < d->columnas.size(); ++i)
                if (d->columnas[i].compare(c->Nombre(), Qt::CaseInsensitive) == 0)
                    col = i;
        d->columnaCampo.append(col);
    }
}

QVariantList Dataset::Fila_Resultado(int fila)
{
    if (!d->vivo)
        return d->enlatadas.Fila(fila);
    const QVariantList valores = d->ventana.Valores(fila);
    d->Ajustar();
    // Rows deleted by others are noticed while reading, and the signal is queued rather than
    // emitted mid-read.
    if (d->ventana.Quitadas() && !Controles_Desactivados()) {
        // Rows deleted by another session left the result: the views re-read it
        // once the current call is over.
        d->Olvidar_Calculada();
        QMetaObject::invokeMethod(this, [this] { emit Datos_Cambiados(); }, Qt::QueuedConnection);
    }
    return valores;
}

// Field values of a row: stored columns, then lookups and calculated fields.
QVariantList Dataset::Valores_Fila(int fila)
{
    const QVariantList res = Fila_Resultado(fila);
    // A view asks cell by cell: the row's fields are worked out once.
    const qint64 clave = d->vivo ? d->ventana.Clave(fila) : -1;
    if (clave >= 0 && clave == d->claveCalculada)
        return d->calculada;
    QVariantList valores;
    for (int i = 0; i < d->campos.size(); ++i) {
        Campo *c = d->campos[i];
        const int col = d->columnaCampo.value(i, -1);
        // Fields without a column start as null, and look-ups and OnCalcFields fill them in below.
        valores << (col >= 0 ? c->Normalizar(res.value(col)) : QVariant());
    }
    for (int i = 0; i < d->campos.size(); ++i) {
        Campo *c = d->campos[i];
        // A look-up field that the result already holds keeps that value.
        if (c->Clase_Campo() != Campo::Clase::Lookup || d->columnaCampo.value(i, -1) >= 0)
            continue;
        Campo *clave = Buscar_Campo(c->CampoClave());
        const QVariant k = clave ? valores.value(clave->Indice()) : QVariant();
        if (k.isNull())
            continue;
        QHash<QString, QVariant> &cache = d->lookups[c->Nombre()];
        const QString kTexto = k.toString();
        if (!cache.contains(kTexto)) {
            const ResultadoSql r = d->sesion->Ejecutar(
                QStringLiteral("select %1 from %2 where %3 = ?").arg(c->CampoResultado(), c->TablaLookup(), c->CampoClaveLookup()),
                {k});
            // A key with no looked-up row is cached as null, so it is not asked again. The cache
            // is cleared on each Leer_Resultado.
            cache.insert(kTexto, r.filas.isEmpty() ? QVariant() : r.filas[0].value(0));
        }
        valores[i] = c->Normalizar(cache.value(kTexto));
    }
    if (OnCalcFields) {
        const EstadoDataset estado = d->estado;
        const QVariantList guardado = d->actual;
        // OnCalcFields sees the row through actual, in the Calculo state. In that state
        // Poner_Valor_Actual allows only non-data fields. The cursor row and state are restored
        // afterwards, even when the handler throws.
        d->actual = valores;
        d->estado = EstadoDataset::Calculo;
        try {
            OnCalcFields(*this);
        } catch (...) {
            d->estado = estado;
            d->actual = guardado;
            throw;
        }
        valores = d->actual;
        d->estado = estado;
        d->actual = guardado;
    }
    if (clave >= 0) {
        d->claveCalculada = clave;
        d->calculada = valores;
    }
    return valores;
}

void Dataset::Cargar_Actual()
{
    d->actual = d->fila >= 0 ? Valores_Fila(d->fila) : QVariantList();
    // Padding keeps every field index valid. With no row, every value is null.
    while (d->actual.size() < d->campos.size())
        d->actual << QVariant();
}

QVariant Dataset::Valor_Actual(const Campo *campo) const
{
    return d->actual.value(campo->Indice());
}

void Dataset::Poner_Valor_Actual(Campo *campo, const QVariant &valor)
{
    const bool calculando = d->estado == EstadoDataset::Calculo;
    // While calculating, data fields are refused. Otherwise writing needs the edit or insert
    // state.
    if (calculando ? campo->Clase_Campo() == Campo::Clase::Datos
                   : d->estado != EstadoDataset::Edicion && d->estado != EstadoDataset::Insercion)
        throw EMotorBd(CodigosError::EstadoInvalido,
                       QStringLiteral("Dataset not in edit or insert mode (field %1)").arg(campo->Nombre()));
    // Read-only flags do not stop OnCalcFields from filling fields.
    if (!calculando && (d->soloLectura || campo->SoloLectura))
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Field %1 is read-only").arg(campo->Nombre()));
    while (d->actual.size() < d->campos.size())
        d->actual << QVariant();
    d->actual[campo->Indice()] = valor;
}

void Dataset::Abrir()
{
    if (Activo())
        return;
    if (!d->sesion || !d->sesion->Abierta())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("The session is not open"));
    Evento_(BeforeOpen);
    if (!d->esConsulta) {
        // The table use is taken before reading and given back if the read fails, so a failed open
        // leaves no use behind.
        d->sesion->Abrir_Uso_Tabla(d->tabla, d->exclusivo);
        d->usoTabla = true;
    }
    try {
        Leer_Resultado();
    } catch (...) {
        if (d->usoTabla)
            d->sesion->Cerrar_Uso_Tabla(d->tabla, d->exclusivo);
        d->usoTabla = false;
        throw;
    }
    d->estado = EstadoDataset::Navegacion;
    // Setting -1 first keeps a renumbering during the first read from shifting an old cursor.
    d->fila = -1;
    d->fila = d->Leer_Claves(0) > 0 ? 0 : -1;
    // bof is always set after opening. eof is set only for an empty result.
    d->bof = true;
    d->eof = d->fila < 0;
    Cargar_Actual();
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterOpen);
    Evento_(AfterScroll);
}

void Dataset::Cerrar()
{
    if (!Activo())
        return;
    Evento_(BeforeClose);
    // A pending edit or insert is cancelled, not posted.
    if (d->estado == EstadoDataset::Edicion || d->estado == EstadoDataset::Insercion)
        Cancelar();
    // The table use is given back only while the session is open. The flag is cleared either way.
    if (d->usoTabla && d->sesion->Abierta())
        d->sesion->Cerrar_Uso_Tabla(d->tabla, d->exclusivo);
    d->usoTabla = false;
    d->estado = EstadoDataset::Inactivo;
    d->ventana.Iniciar({});
    d->Olvidar_Calculada();
    d->enlatadas.Cerrar();
    d->actual.clear();
    d->fila = -1;
    // Auto-created fields are deleted so that the next open builds them from the new columns. The
    // user's fields stay.
    if (d->camposAuto)
        Borrar_Campos();
    d->camposAuto = false;
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterClose);
}

qint64 Dataset::Clave_Actual() const
{
    const Campo *c = d->clave.isEmpty() ? nullptr : Buscar_Campo(d->clave);
    // Gives -1 when there is no key or no field for it.
    return c ? d->actual.value(c->Indice()).toLongLong() : -1;
}

void Dataset::Refrescar()
{
    if (!Activo())
        return;
    if (d->estado != EstadoDataset::Navegacion)
        Grabar();
    // The bookmark, position and order values are taken before the re-read replaces the rows.
    const QVariant marca = Marcador();
    const int fila = d->fila;
    const QVariantList orden = d->vivo ? d->ventana.Orden(fila) : QVariantList();
    Leer_Resultado();
    int nueva = -1;
    if (d->vivo && marca.isValid()) {
        // Back to the same row, or, when it is gone, to the one that took its place.
        nueva = d->ventana.Posicion(marca.toLongLong(), fila);
        if (nueva < 0 && !orden.isEmpty())
            nueva = d->ventana.Posicion_Desde(orden, fila);
        if (nueva < 0)
            nueva = d->ventana.Ultima();
    } else {
        // Canned: the same index, clamped to the new count. For example, row 7 with 5 rows left
        // gives min(7, 4) = 4, and no rows gives -1.
        nueva = std::min(fila, d->Leer_Claves(fila) - 1);
    }
    d->fila = nueva;
    d->Ajustar();
    d->bof = d->eof = d->fila < 0;
    Cargar_Actual();
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterRefresh);
    Evento_(AfterScroll);
}

void Dataset::Mover(int fila)
{
    if (!Activo())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset not open"));
    // A pending edit or insert is posted before moving.
    if (d->estado == EstadoDataset::Edicion || d->estado == EstadoDataset::Insercion)
        Grabar();
    int anterior = d->fila;
    // Reading may number the rows again (an estimate or a stale count
    // corrected): the target moves with them.
    auto leer = [&] {
        const int n = d->Leer_Claves(fila);
        if (anterior >= 0 && d->fila != anterior) {
            // If reading renumbered the rows, the target shifts by as much as the cursor did.
            fila += d->fila - anterior;
            anterior = d->fila;
        }
        return n;
    };
    const int n = leer();
    // bof and eof come from the requested row before clamping. For example, with 10 rows,
    // Mover(12) sets eof and lands on row 9, and Mover(-1) sets bof and lands on row 0.
    d->bof = fila < 0 || n == 0;
    d->eof = fila >= n || n == 0;
    fila = std::clamp(fila, n > 0 ? 0 : -1, n - 1);
    // A second read makes the clamped row known.
    leer();
    const bool cambia = fila != anterior;
    d->fila = fila;
    Cargar_Actual();
    // Moving to the same row still reloads it but emits nothing.
    if (cambia) {
        if (!Controles_Desactivados())
            emit Posicion_Cambiada(fila);
        Evento_(AfterScroll);
    }
}

// bof is forced on, since Mover clears it whenever row 0 exists.
void Dataset::Primero() { Mover(0); d->bof = true; }
void Dataset::Ultimo()
{
    if (!d->vivo) {
        Mover(d->Num() - 1);
    } else {
        // Posting before asking for the last row lets a row just inserted count among the rows.
        if (d->estado == EstadoDataset::Edicion || d->estado == EstadoDataset::Insercion)
            Grabar();
        Mover(d->ventana.Ultima());
    }
    // eof is forced on, even though the cursor is on a row.
    d->eof = true;
}
void Dataset::Siguiente() { Mover(d->fila + 1); }
void Dataset::Anterior() { Mover(d->fila - 1); }
void Dataset::Mover_A(int fila) { Mover(fila); }
int Dataset::Fila() const
{
    // When the window only estimates its place, it is fixed here, and the cursor may shift. The
    // views are told after the current call. Fila_Vista returns the row without this step.
    if (d->vivo && !d->ventana.Lugar_Exacto()) {
        d->ventana.Fijar_Lugar();
        const int vista = d->fila;
        d->Ajustar();
        // The views number the rows again once the current call is over.
        if (d->fila != vista && !Controles_Desactivados())
            QMetaObject::invokeMethod(const_cast<Dataset *>(this), [this] { emit const_cast<Dataset *>(this)->Datos_Cambiados(); },
                                      Qt::QueuedConnection);
    }
    return d->fila;
}
int Dataset::Fila_Vista() const { return d->fila; }
int Dataset::Num_Registros() const
{
    if (!Activo())
        return 0;
    // For a live result the total may mean reading or counting. For canned rows it is just their
    // count.
    return d->vivo ? d->ventana.Total() : d->Num();
}

void Dataset::Contar_En_Segundo_Plano()
{
    if (!Activo())
        return;
    const int generacion = ++d->generacionCuenta;
    const int conocido = d->vivo ? d->ventana.Total_Conocido() : d->Num();
    // A known count is answered at once, but always through a queued signal. Canned results always
    // take this path.
    if (conocido >= 0 || d->ventana.Cuenta_Guardada()) {
        const int n = d->vivo ? d->ventana.Total() : conocido;
        QMetaObject::invokeMethod(this, [this, n] { emit Num_Registros_Listo(n); }, Qt::QueuedConnection);
        return;
    }
    auto promesa = std::make_shared<QPromise<int>>();
    auto *vigia = new QFutureWatcher<int>(this);
    // The watcher is a child of the dataset, so no answer is handled once the dataset is gone.
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia, generacion] {
        vigia->deleteLater();
        const QFuture<int> f = vigia->future();
        // An answer for a result read before the last refresh is not this one's.
        if (generacion != d->generacionCuenta || f.resultCount() == 0 || f.result() < 0 || !Activo())
            return;
        d->ventana.Poner_Total(f.result());
        emit Num_Registros_Listo(f.result());
    });
    vigia->setFuture(promesa->future());
    const Sesion::Acceso acceso = d->sesion->Datos_Acceso();
    const QString sql = QStringLiteral("select count(*) from (%1) kqn").arg(d->sqlSinOrden);
    const QVariantList parametros = d->parametros;
    promesa->start();
    // The count runs on a pool thread, in a new session opened with this session's access data.
    // Any failure leaves -1, which the watcher ignores.
    QThreadPool::globalInstance()->start([promesa, acceso, sql, parametros] {
        int n = -1;
        try {
            Sesion s;
            s.Abrir(acceso);
            n = int(s.Ejecutar(sql, parametros).filas.value(0).value(0).toLongLong());
        } catch (const std::exception &) {
            // No answer: the count stays unknown.
        }
        promesa->addResult(n);
        promesa->finish();
    });
}

int Dataset::Filas_Hasta(int filas) const
{
    if (!Activo() || filas <= 0)
        return 0;
    if (!d->vivo)
        return std::min(filas, d->Num());
    // Known rows answer without reading; else rows are read from the start.
    if (const int conocidas = d->ventana.Total_Conocido(); conocidas >= 0)
        return std::min(filas, conocidas);
    return std::min(filas, d->Leer_Claves(filas - 1));
}
bool Dataset::Bof() const { return d->bof; }
bool Dataset::Eof() const { return d->eof; }
// Gives false while the cursor is on a row. Otherwise it may read the first rows to find out.
bool Dataset::Vacio() const { return d->fila < 0 && d->Leer_Claves(0) == 0; }

QVariant Dataset::Valor_Fila(int fila, int campo)
{
    // The cursor row is answered from actual, so unsaved edits show.
    if (fila == d->fila)
        return d->actual.value(campo);
    return Valores_Fila(fila).value(campo);
}

QVariant Dataset::Marcador() const
{
    if (d->fila < 0)
        return {};
    // A live result is marked by its key, so the mark survives renumbering. Canned rows are marked
    // by their index.
    return d->vivo ? QVariant(Clave_Actual()) : QVariant(d->fila);
}

bool Dataset::Marcador_Valido(const QVariant &marcador) const
{
    if (!marcador.isValid())
        return false;
    if (!d->vivo)
        return marcador.toInt() < d->Num();
    if (d->ventana.Fila(marcador.toLongLong()) >= 0)
        return true;
    // Asked of the result, not of the rows read: the rows stay where they are.
    return !d->sesion->Ejecutar(QStringLiteral("select %1 from (%2) kqm where %1 = ?").arg(d->clave, d->sqlSinOrden),
                                d->parametros + QVariantList{marcador}).filas.isEmpty();
}

void Dataset::Ir_A_Marcador(const QVariant &marcador)
{
    // A mark that is invalid or gone throws instead of moving.
    const int fila = !marcador.isValid() ? -1
                     : d->vivo           ? d->ventana.Posicion(marcador.toLongLong(), d->fila)
                                         : (marcador.toInt() < d->Num() ? marcador.toInt() : -1);
    d->Ajustar();
    if (fila < 0)
        throw EMotorBd(CodigosError::RegistroNoEncontrado, QStringLiteral("Record not found"));
    Mover(fila);
}

bool Dataset::Localizar(const QString &campo, const QVariant &valor, OpcionesLocalizar opciones)
{
    return Localizar(QStringList{campo}, QVariantList{valor}, opciones);
}

bool Dataset::Localizar(const QStringList &campos, const QVariantList &valores, OpcionesLocalizar opciones)
{
    if (!Activo() || campos.size() != valores.size())
        return false;
    QList<Campo *> cs;
    // SQL is used only for a live result where every field is in the result or is a look-up.
    // Otherwise rows are compared one by one.
    bool sql = d->vivo;
    for (const QString &n : campos) {
        Campo *c = Campo_Por_Nombre(n);
        cs << c;
        // A field that is not found throws instead of returning false.
        if (d->columnaCampo.value(c->Indice(), -1) < 0 && c->Clase_Campo() != Campo::Clase::Lookup)
            sql = false; // calculated: compare row by row
    }
    auto coincide = [&](const QVariant &v, const QVariant &buscado, const Campo *c) {
        if (buscado.isNull())
            return v.isNull();
        if (v.isNull())
            return false;
        // Non-text values are compared after both are normalised by the field.
        if (!Es_Texto(c))
            return c->Normalizar(v) == c->Normalizar(buscado);
        QString a = v.toString(), b = buscado.toString();
        if (opciones.sinMayusculas) {
            a = DialectoSql::Mayusculas(a);
            b = DialectoSql::Mayusculas(b);
        }
        return opciones.parcial ? a.startsWith(b) : a == b;
    };
    int hallada = -1;
    if (sql) {
        QStringList condiciones;
        QVariantList parametros;
        for (int i = 0; i < cs.size(); ++i) {
            const Campo *c = cs[i];
            QString expr = c->Nombre();
            if (d->columnaCampo.value(c->Indice(), -1) < 0) {
                // A look-up field not in the result: its value through the looked-up table.
                expr = QStringLiteral("(select kqlu.%1 from %2 kqlu where kqlu.%3 = kql.%4)")
                           .arg(c->CampoResultado(), c->TablaLookup(), c->CampoClaveLookup(), c->CampoClave());
            }
            if (valores[i].isNull()) {
                condiciones << expr + QStringLiteral(" is null");
                continue;
            }
            if (Es_Texto(c) && opciones.sinMayusculas)
                expr = QStringLiteral("upper(%1)").arg(expr);
            const QString valor = Es_Texto(c) && opciones.sinMayusculas ? QStringLiteral("upper(?)") : QStringLiteral("?");
            if (Es_Texto(c) && opciones.parcial)
                condiciones << QStringLiteral("substr(%1, 1, %2) = %3").arg(expr).arg(valores[i].toString().size()).arg(valor);
            else
                condiciones << expr + QStringLiteral(" = ") + valor;
            parametros << c->Normalizar(valores[i]);
        }
        hallada = d->ventana.Primera_Que_Cumple(condiciones.join(QStringLiteral(" and ")), parametros);
        d->Ajustar();
    } else {
        // The loop bound reads rows as the search goes, and stops at the first match.
        for (int fila = 0; fila < d->Leer_Claves(fila) && hallada < 0; ++fila) {
            const QVariantList v = Valores_Fila(fila);
            bool ok = true;
            for (int i = 0; i < cs.size() && ok; ++i)
                ok = coincide(v.value(cs[i]->Indice()), valores[i], cs[i]);
            if (ok)
                hallada = fila;
        }
    }
    // When nothing matches, the cursor stays where it was.
    if (hallada < 0)
        return false;
    Mover(hallada);
    return true;
}

// Runs an action; on an engine error asks the handler: retry, abort or fail.
bool Dataset::Con_Errores(const EventoError &evento, const std::function<void()> &accion, bool *abortado)
{
    *abortado = false;
    for (;;) {
        try {
            accion();
            return true;
        } catch (const EMotorBd &e) {
            // With no handler, the error is rethrown. Reintentar runs the action again, as often
            // as the handler asks.
            const AccionError r = evento ? evento(*this, e) : AccionError::Fallar;
            if (r == AccionError::Reintentar)
                continue;
            if (r == AccionError::Abortar) {
                *abortado = true;
                return false;
            }
            throw;
        }
    }
}

QVariantList Dataset::Fila_Tabla(qint64 clave, QVariantList *crudos)
{
    const ResultadoSql r = d->sesion->Ejecutar(QStringLiteral("select * from %1 where %2 = ?").arg(d->tabla, d->clave), {clave});
    if (r.filas.isEmpty())
        return {};
    QVariantList valores;
    for (Campo *c : d->campos) {
        // Only data fields take stored values. The others stay null. crudos gets the values before
        // normalising.
        const int col = c->Clase_Campo() == Campo::Clase::Datos ? r.Columna(c->Nombre()) : -1;
        valores << (col >= 0 ? c->Normalizar(r.filas[0].value(col)) : QVariant());
        if (crudos)
            *crudos << (col >= 0 ? r.filas[0].value(col) : QVariant());
    }
    return valores;
}

// Strict change detection: the stored row must still hold what was read.
void Dataset::Comprobar_Cambios(qint64 clave)
{
    // As a side effect, originalTabla receives the stored row. Actualizar later builds its where
    // clause from it.
    d->originalTabla.clear();
    const QVariantList enTabla = Fila_Tabla(clave, &d->originalTabla);
    // A row that has been deleted counts as changed.
    bool cambiado = enTabla.isEmpty();
    const DefTabla *def = d->sesion->Buscar_Definicion(d->tabla);
    for (int i = 0; !cambiado && i < d->campos.size(); ++i) {
        const Campo *c = d->campos[i];
        // Only data fields of the table's definition are compared. Other fields never block an
        // edit.
        if (c->Clase_Campo() == Campo::Clase::Datos && def && def->Campo(c->Nombre()))
            cambiado = enTabla.value(i) != d->actual.value(i);
    }
    if (cambiado)
        throw EMotorBd(CodigosError::RegistroModificado,
                       QStringLiteral("Record has been changed or deleted by another user (table %1)").arg(d->tabla));
}

bool Dataset::Editar()
{
    if (d->estado == EstadoDataset::Edicion || d->estado == EstadoDataset::Insercion)
        return true;
    if (!Activo())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset not open"));
    if (d->soloLectura)
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset is read-only"));
    // Editing an empty dataset starts an insert instead.
    if (Vacio()) {
        Anadir();
        return true;
    }
    Evento_(BeforeEdit);
    bool abortado = false;
    const bool ok = Con_Errores(OnEditError, [this] {
        // Canned rows take no lock and need no check.
        if (!d->vivo)
            return;
        const qint64 clave = Clave_Actual();
        d->sesion->Bloquear_Registro(d->tabla, clave);
        try {
            Comprobar_Cambios(clave);
        } catch (...) {
            // A failed check gives back the lock just taken. bloqueado is set only after a
            // successful check.
            d->sesion->Liberar_Registro(d->tabla, clave);
            throw;
        }
        d->bloqueado = clave;
    }, &abortado);
    // When the handler aborts, the state stays as it was and false is returned.
    if (!ok)
        return false;
    // original keeps the row as read. Escribir writes only the fields that differ from it.
    d->original = d->actual;
    d->estado = EstadoDataset::Edicion;
    Evento_(AfterEdit);
    return true;
}

void Dataset::Anadir()
{
    if (d->estado != EstadoDataset::Navegacion && Activo())
        Grabar();
    // A live result only reads its last window here, so the new row goes after the last known row.
    if (d->vivo)
        d->filaInsercion = d->ventana.Ultima() + 1; // only the last window is read
    else
        d->filaInsercion = d->Num();
    Insertar();
}

void Dataset::Insertar()
{
    if (!Activo())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset not open"));
    if (d->soloLectura)
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset is read-only"));
    if (d->estado != EstadoDataset::Navegacion)
        Grabar();
    Evento_(BeforeInsert);
    // When no place was chosen, the new row goes at the current row, or at 0 when there is none.
    if (d->filaInsercion < 0)
        d->filaInsercion = std::max(d->fila, 0);
    d->original = d->actual;
    QVariantList nuevo;
    d->anadiendoCopia = d->copiarAlAnadir && d->fila >= 0;
    for (int i = 0; i < d->campos.size(); ++i) {
        const Campo *c = d->campos[i];
        // When copying, only data fields that are not auto-increment come from the current row.
        // Every other field starts null.
        const bool copiar = d->anadiendoCopia && c->Clase_Campo() == Campo::Clase::Datos
                            && c->Tipo() != TipoCampo::AutoIncremento;
        nuevo << (copiar ? d->actual.value(i) : QVariant());
    }
    d->actual = nuevo;
    d->estado = EstadoDataset::Insercion;
    Evento_(OnNewRecord);
    Evento_(AfterInsert);
    Evento_(AfterScroll);
}

void Dataset::Escribir()
{
    const DefTabla *def = d->vivo ? d->sesion->Buscar_Definicion(d->tabla) : nullptr;
    for (const Campo *c : d->campos)
        if (c->Requerido && c->Clase_Campo() == Campo::Clase::Datos && c->Tipo() != TipoCampo::AutoIncremento
            && d->actual.value(c->Indice()).isNull())
            throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("Field '%1' must have a value").arg(c->Nombre()));
    if (!d->vivo) {
        // Canned result: the change stays in the result.
        QVariantList fila(d->columnas.size());
        if (d->estado == EstadoDataset::Edicion)
            fila = d->enlatadas.Fila(d->fila);
        for (int i = 0; i < d->campos.size(); ++i)
            if (const int col = d->columnaCampo.value(i, -1); col >= 0)
                fila[col] = d->actual.value(i);
        if (d->estado == EstadoDataset::Edicion) {
            d->enlatadas.Reemplazar(d->fila, fila);
        } else {
            d->enlatadas.Insertar(d->filaInsercion, fila);
            d->fila = d->filaInsercion;
        }
        return;
    }
    QStringList columnas, marcas;
    QVariantList parametros;
    bool claveExplicita = false;
    for (int i = 0; i < d->campos.size(); ++i) {
        const Campo *c = d->campos[i];
        if (c->Clase_Campo() != Campo::Clase::Datos || !def || !def->Campo(c->Nombre()))
            continue;
        const QVariant v = d->actual.value(i);
        if (d->estado == EstadoDataset::Edicion) {
            // A field counts as unchanged only if it is equal and has the same null-ness, so a
            // change between null and an equal-comparing value is still written.
            if (v == d->original.value(i) && v.isNull() == d->original.value(i).isNull())
                continue;
        } else if (v.isNull()) {
            // Null fields are left out of an insert, so the table's defaults apply.
            continue;
        }
        if (c->Tipo() == TipoCampo::AutoIncremento)
            claveExplicita = true;
        columnas << c->Nombre();
        marcas << QStringLiteral("?");
        parametros << v;
    }
    qint64 clave;
    if (d->estado == EstadoDataset::Edicion) {
        // When no field changed, nothing is written, but the lock is still released.
        const QVariantList guardada = columnas.isEmpty() ? QVariantList() : Actualizar(columnas, parametros);
        if (d->bloqueado >= 0)
            d->sesion->Liberar_Registro(d->tabla, d->bloqueado);
        d->bloqueado = -1;
        // The key itself may have been edited, so the window moves the row from its old key to its
        // new one.
        const qint64 anterior = d->original.value(Campo_Por_Nombre(d->clave)->Indice()).toLongLong();
        clave = d->actual.value(Campo_Por_Nombre(d->clave)->Indice()).toLongLong();
        d->ventana.Olvidar_Valores(anterior);
        d->ventana.Cambiar(d->fila, clave);
        if (!guardada.isEmpty())
            d->ventana.Poner_Valores(clave, guardada);
    } else {
        const QString sql = columnas.isEmpty()
                          ? QStringLiteral("insert into %1 default values").arg(d->tabla)
                          : QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(d->tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        clave = d->sesion->Insertar(sql, parametros, d->clave);
        // After a key was given explicitly, the server's sequence is set to the column's maximum,
        // so later generated keys do not collide.
        if (claveExplicita && d->sesion->Es_Servidor())
            d->sesion->Ejecutar(QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), "
                                               "(select max(%2) from %1))").arg(d->tabla.toLower(), d->clave.toLower()));
        // The new row takes its place where it was inserted.
        d->ventana.Insertar(d->filaInsercion, clave);
        // The cursor goes to the new row, or, when the window does not hold it, to its place near
        // the insertion row.
        d->fila = d->ventana.Fila(clave);
        if (d->fila < 0)
            d->fila = d->ventana.Posicion(clave, d->filaInsercion);
        d->Ajustar();
    }
    d->Olvidar_Calculada();
}

// Writes the changed columns of the row being edited. The where clause
// holds every stored value read when the edit began, so a change made
// meanwhile by anyone, lock or not, makes the update miss the row (8708).
// On the server an unfiltered table's row comes back as stored, in the
// result's columns, so it need not be read again; elsewhere the answer is empty.
QVariantList Dataset::Actualizar(const QStringList &columnas, QVariantList parametros)
{
    const DefTabla *def = d->sesion->Buscar_Definicion(d->tabla);
    QStringList asignaciones;
    for (const QString &c : columnas)
        asignaciones << c + QStringLiteral(" = ?");
    QStringList condiciones{d->clave + QStringLiteral(" = ?")};
    // Parameters follow placeholder order: new values first, then the original key, then each
    // non-null stored value. A null stored value becomes "is null" with no parameter.
    parametros << d->original.value(Campo_Por_Nombre(d->clave)->Indice());
    // Both forms compare values with NULL counted as equal to NULL: "is" in SQLite, "is not
    // distinct from" on the server.
    const QString igual = d->sesion->Es_Servidor() ? QStringLiteral(" is not distinct from ?") : QStringLiteral(" is ?");
    for (int i = 0; i < d->campos.size() && i < d->originalTabla.size(); ++i) {
        const Campo *c = d->campos[i];
        if (c->Clase_Campo() != Campo::Clase::Datos || !def || !def->Campo(c->Nombre())
            || c->Nombre().compare(d->clave, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant &v = d->originalTabla[i];
        condiciones << (v.isNull() ? c->Nombre() + QStringLiteral(" is null") : c->Nombre() + igual);
        if (!v.isNull())
            parametros << v;
    }
    const bool devolver = d->sesion->Es_Servidor() && !d->esConsulta && !(d->filtrado && !d->filtro.trimmed().isEmpty());
    const ResultadoSql r = d->sesion->Ejecutar(QStringLiteral("update %1 set %2 where %3%4")
                                                   .arg(d->tabla, asignaciones.join(QStringLiteral(", ")),
                                                        condiciones.join(QStringLiteral(" and ")),
                                                        devolver ? QStringLiteral(" returning *") : QString()),
                                               parametros);
    if (r.filasAfectadas == 0)
        throw EMotorBd(CodigosError::RegistroModificado,
                       QStringLiteral("Record has been changed or deleted by another user (table %1)").arg(d->tabla));
    // The returned row is used only when its columns are exactly the result's columns.
    return devolver && r.columnas == d->columnas ? r.filas.value(0) : QVariantList();
}

bool Dataset::Grabar()
{
    if (d->estado != EstadoDataset::Edicion && d->estado != EstadoDataset::Insercion)
        return true;
    Evento_(BeforePost);
    const bool edicion = d->estado == EstadoDataset::Edicion;
    bool abortado = false;
    // When the handler aborts, the state stays editing or inserting and false is returned.
    if (!Con_Errores(OnPostError, [this] { Escribir(); }, &abortado))
        return false;
    d->estado = EstadoDataset::Navegacion;
    d->anadiendoCopia = false;
    d->filaInsercion = -1;
    d->bof = d->eof = false;
    Cargar_Actual();
    if (!Controles_Desactivados()) {
        // An edit keeps the row's place, while an insert can renumber rows, so views re-read
        // everything only after an insert.
        if (edicion)
            emit Fila_Cambiada(d->fila); // the row keeps its place until a refresh
        else
            emit Datos_Cambiados();
    }
    Evento_(AfterPost);
    return true;
}

void Dataset::Cancelar()
{
    if (d->estado != EstadoDataset::Edicion && d->estado != EstadoDataset::Insercion)
        return;
    Evento_(BeforeCancel);
    // Cancelling gives back any edit lock, then reloads the cursor row from the result, discarding
    // the typed values.
    if (d->bloqueado >= 0)
        d->sesion->Liberar_Registro(d->tabla, d->bloqueado);
    d->bloqueado = -1;
    d->estado = EstadoDataset::Navegacion;
    d->anadiendoCopia = false;
    d->filaInsercion = -1;
    Cargar_Actual();
    Evento_(AfterCancel);
}

bool Dataset::Borrar()
{
    if (!Activo() || Vacio())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("No record to delete"));
    // Deleting during an insert just drops the new row.
    if (d->estado == EstadoDataset::Insercion) {
        Cancelar();
        return true;
    }
    if (d->soloLectura)
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset is read-only"));
    Evento_(BeforeDelete);
    bool abortado = false;
    const bool ok = Con_Errores(OnDeleteError, [this] {
        if (!d->vivo)
            return;
        // The lock already held by an edit is reused. Otherwise a lock is taken for the delete,
        // and only that one is given back on failure.
        const qint64 clave = d->bloqueado >= 0 ? d->bloqueado : Clave_Actual();
        if (d->bloqueado < 0)
            d->sesion->Bloquear_Registro(d->tabla, clave);
        try {
            Comprobar_Cambios(clave);
            d->sesion->Ejecutar(QStringLiteral("delete from %1 where %2 = ?").arg(d->tabla, d->clave), {clave});
        } catch (...) {
            if (d->bloqueado < 0)
                d->sesion->Liberar_Registro(d->tabla, clave);
            throw;
        }
        // After a successful delete the lock is always released, including one taken by an earlier
        // edit.
        d->sesion->Liberar_Registro(d->tabla, clave);
        d->bloqueado = -1;
    }, &abortado);
    if (!ok)
        return false;
    d->estado = EstadoDataset::Navegacion;
    if (d->vivo)
        d->ventana.Quitar(d->fila);
    else
        d->enlatadas.Quitar(d->fila);
    d->Olvidar_Calculada();
    // The cursor keeps its index, or moves to the new last row. For example, deleting row 4 of 5
    // gives min(4, 3) = 3.
    d->fila = std::min(d->fila, d->Leer_Claves(d->fila) - 1);
    d->eof = d->bof = d->fila < 0;
    Cargar_Actual();
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterDelete);
    Evento_(AfterScroll);
    return true;
}

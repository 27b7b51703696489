/*
 * Copies a query's rows once into a temporary table of the session and serves them by row number
 * through a cached window of filasVentana_ rows. Row numbers and stored places are kept apart by
 * tramos_, an ordered list of runs of consecutive places. Edits append a new stored row and
 * rewrite the runs instead of changing stored rows, and any change that shifts row numbers drops
 * the window. On a server the place is an explicit kq_pos column; locally it is the rowid.
 */
#include "engine/FilasEnlatadas.h"

#include "engine/Sesion.h"

#include <QAtomicInteger>

namespace {

QString Nombre_Tabla()
{
    // A counter shared by every instance gives each snapshot its own table name, kq_enlatado_1,
    // kq_enlatado_2 and so on, even across threads.
    static QAtomicInteger<quint64> siguiente = 0;
    return QStringLiteral("kq_enlatado_%1").arg(++siguiente);
}

} // namespace

FilasEnlatadas::~FilasEnlatadas()
{
    try {
        Cerrar();
    } catch (...) {
        // The table goes with the session anyway.
    }
}

QString FilasEnlatadas::Posicion() const
{
    return servidor_ ? QStringLiteral("kq_pos") : QStringLiteral("rowid");
}

void FilasEnlatadas::Abrir(Sesion &sesion, const QString &select, const QVariantList &parametros, int filasVentana)
{
    Cerrar();
    // Wrapping the select in "where 1 = 0" runs it with the same parameters but returns only the
    // column names, no rows.
    columnas_ = sesion.Ejecutar(QStringLiteral("select * from (%1) kqc where 1 = 0").arg(select), parametros).columnas;
    const QString tabla = Nombre_Tabla();
    servidor_ = sesion.Es_Servidor();
    if (servidor_) {
        // Generic names: a result may repeat a column name, a table may not.
        QStringList nombres{QStringLiteral("kq_pos")};
        for (int i = 0; i < columnas_.size(); ++i)
            nombres << QStringLiteral("c%1").arg(i);
        sesion.Ejecutar(QStringLiteral("create temp table %1 (%2) as select row_number() over (), kqe.* from (%3) kqe")
                            .arg(tabla, nombres.join(QStringLiteral(", ")), select),
                        parametros);
        sesion.Ejecutar(QStringLiteral("create index %1_pos on %1 (kq_pos)").arg(tabla));
    } else {
        // Rows are stored in the order of the select: their rowids are their places.
        sesion.Ejecutar(QStringLiteral("create temp table %1 as %2").arg(tabla, select), parametros);
    }
    sesion_ = &sesion;
    tabla_ = tabla;
    filasVentana_ = std::max(filasVentana, 1);
    // The largest place is the row count because places run from 1 without gaps; an empty result
    // gives null, read as 0, and then no run at all.
    const qint64 n = sesion.Ejecutar(QStringLiteral("select max(%1) from %2").arg(Posicion(), tabla_)).filas.value(0).value(0).toLongLong();
    num_ = int(n);
    siguiente_ = n + 1;
    if (n > 0)
        tramos_ = {{1, num_}};
}

void FilasEnlatadas::Cerrar()
{
    if (sesion_ && sesion_->Abierta())
        sesion_->Ejecutar(QStringLiteral("drop table if exists ") + tabla_);
    sesion_ = nullptr;
    tabla_.clear();
    columnas_.clear();
    tramos_.clear();
    num_ = 0;
    inicioVentana_ = -1;
    ventana_.clear();
}

QVariantList FilasEnlatadas::Fila(int fila)
{
    if (fila < 0 || fila >= num_)
        return {};
    if (inicioVentana_ < 0 || fila < inicioVentana_ || fila >= inicioVentana_ + ventana_.size())
        Leer_Ventana(fila);
    return ventana_.value(fila - inicioVentana_);
}

// Reads the window holding `fila`: one range query per stretch it covers.
void FilasEnlatadas::Leer_Ventana(int fila)
{
    // Example with 200 rows a window and runs {1,300}, {1001,1}, {301,700}, after a row was
    // inserted at 300: fila 250 gives the window 200 to 399, read as places 201 to 300, then 1001,
    // then 301 to 399, in three queries in row order.
    const int inicio = fila - fila % filasVentana_;
    const int fin = std::min(inicio + filasVentana_, num_);
    ventana_.clear();
    inicioVentana_ = inicio;
    int base = 0;
    for (const Tramo &t : std::as_const(tramos_)) {
        const int desde = std::max(inicio, base), hasta = std::min(fin, base + t.largo);
        if (desde < hasta) {
            const qint64 primera = t.desde + (desde - base);
            const ResultadoSql r = sesion_->Ejecutar(
                QStringLiteral("select %1, * from %2 where %1 between ? and ? order by %1").arg(Posicion(), tabla_),
                {primera, primera + (hasta - desde) - 1});
            const int saltar = servidor_ ? 2 : 1; // the place, and the server's own kq_pos column
            for (const QVariantList &f : r.filas)
                ventana_.append(f.mid(saltar));
        }
        base += t.largo;
        if (base >= fin)
            break;
    }
}

qint64 FilasEnlatadas::Guardar(const QVariantList &valores)
{
    QVariantList fila = valores;
    // Values are padded with nulls or cut to the column count, so the insert always matches the
    // table.
    fila.resize(columnas_.size());
    QStringList marcas(fila.size(), QStringLiteral("?"));
    if (servidor_) {
        marcas.prepend(QStringLiteral("?"));
        fila.prepend(siguiente_);
    }
    sesion_->Ejecutar(QStringLiteral("insert into %1 values (%2)").arg(tabla_, marcas.join(QStringLiteral(", "))), fila);
    return siguiente_++;
}

// Splits the stretches so that one starts at row `fila` (or `fila` is the end).
int FilasEnlatadas::Partir(int fila)
{
    // Example: runs {1,300}, {301,700} and fila 350: the second run is cut into {301,50} and
    // {351,650}, and index 2 is returned.
    int base = 0;
    for (int i = 0; i < tramos_.size(); ++i) {
        Tramo &t = tramos_[i];
        if (fila == base)
            return i;
        if (fila < base + t.largo) {
            const int antes = fila - base;
            const Tramo resto{t.desde + antes, t.largo - antes};
            t.largo = antes;
            tramos_.insert(i + 1, resto);
            return i + 1;
        }
        base += t.largo;
    }
    return int(tramos_.size());
}

void FilasEnlatadas::Reemplazar(int fila, const QVariantList &valores)
{
    if (fila < 0 || fila >= num_)
        return;
    const qint64 lugar = Guardar(valores);
    const int i = Partir(fila);
    // Splitting again at fila+1 isolates a run of one row at index i; the second split only
    // inserts after i, so i stays valid.
    Partir(fila + 1);
    tramos_[i] = {lugar, 1};
    if (fila >= inicioVentana_ && fila < inicioVentana_ + ventana_.size()) {
        QVariantList f = valores;
        f.resize(columnas_.size());
        ventana_[fila - inicioVentana_] = f;
    }
}

void FilasEnlatadas::Insertar(int fila, const QVariantList &valores)
{
    fila = std::clamp(fila, 0, num_);
    const qint64 lugar = Guardar(valores);
    tramos_.insert(Partir(fila), {lugar, 1});
    ++num_;
    // Rows after the insert move down by one, so the window is dropped and reread on the next
    // Fila.
    inicioVentana_ = -1;
}

void FilasEnlatadas::Quitar(int fila)
{
    if (fila < 0 || fila >= num_)
        return;
    const int i = Partir(fila);
    Partir(fila + 1);
    // Only the run goes; the stored row stays in the table until Cerrar drops it.
    tramos_.removeAt(i);
    --num_;
    inicioVentana_ = -1;
}

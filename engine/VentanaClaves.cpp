/*
 * Keeps one contiguous stretch of a live result's rows and grows or moves it by key-set reads.
 * Each read selects the result as a subquery with its order expressions appended as extra columns,
 * and a lexicographic condition on the order values of the stretch's first or last row picks the
 * next window. A row's number is inicio_ plus its place in claves_, and indice_ maps keys back to
 * places. The number is exact after reading from an end or counting rows before, and estimated
 * after Colocar_Cerca until Fijar_Lugar counts. Iniciar must run first; the dataset's own edits go
 * through Insertar, Quitar and Cambiar.
 */
#include "engine/VentanaClaves.h"

#include "engine/Sesion.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// Valores clears the whole value cache once it holds more than this many windows' worth of rows
// (6400 with the default 200-row window).
constexpr int kVentanasGuardadas = 32; // windows of row values kept
// Leer_Hasta walks only while the wanted row lies within this many windows of the stretch; farther
// rows are reached by Saltar, which reads one window at an offset.
constexpr int kVentanasAvance = 4;     // farther than this many windows: jump, do not walk

// A number, a date or a date and time on a line; NaN for anything else.
double Escala(const QVariant &v)
{
    // Numbers pass through as they are; other values are tried as an ISO date and time with
    // milliseconds, then as a plain date at midnight, and dates become milliseconds since the
    // epoch, so Estimar_Lugar can place either kind on one line.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    QString texto = v.toString();
    // A space after the ten-character date part becomes 'T' so a date and time written with a
    // space parses as ISO.
    if (texto.size() > 10 && texto[10] == QLatin1Char(' '))
        texto[10] = QLatin1Char('T');
    QDateTime t = QDateTime::fromString(texto, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime(QDate::fromString(texto, Qt::ISODate), QTime(0, 0));
    return t.isValid() ? double(t.toMSecsSinceEpoch()) : std::nan("");
}

} // namespace

void VentanaClaves::Iniciar(const Fuente &fuente)
{
    f_ = fuente;
    // A window of zero rows would read nothing yet never count as short, so the walk would never
    // reach an end.
    f_.filas = std::max(f_.filas, 1);
    if (f_.sqlPosicion.isEmpty())
        f_.sqlPosicion = f_.sql;
    items_ = DialectoSql::Items_Orden(f_.orden);
    // The key is appended as the last ascending item unless it already ends the order, so order
    // values are unique per row and Ejecutar takes the key from the last order column.
    if (items_.isEmpty() || items_.last().expr.compare(f_.clave, Qt::CaseInsensitive) != 0)
        items_.append({f_.clave, false, QString()});
    inicio_ = 0;
    claves_.clear();
    orden_.clear();
    indice_.clear();
    desde_.clear();
    hasta_.clear();
    alPrincipio_ = alFinal_ = false;
    lugarExacto_ = true;
    total_ = -1;
    valores_.clear();
    quitadas_ = false;
    desplazamiento_ = 0;
}

QString VentanaClaves::Orden_Sql(bool inverso) const
{
    QStringList partes;
    for (const auto &i : items_)
        partes << i.expr + (i.desc != inverso ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return partes.join(QStringLiteral(", "));
}

QString VentanaClaves::Select(const QString &condicion, bool inverso, int limite, int saltar) const
{
    // The order expressions become the last items_.size() columns, kq_o0, kq_o1 and so on;
    // Ejecutar splits each row on that count.
    QStringList columnas{QStringLiteral("kqk.*")};
    for (int i = 0; i < items_.size(); ++i)
        columnas << QStringLiteral("%1 as kq_o%2").arg(items_[i].expr).arg(i);
    QString sql = QStringLiteral("select %1 from (%2) kqk").arg(columnas.join(QStringLiteral(", ")), f_.sql);
    if (!condicion.isEmpty())
        sql += QStringLiteral(" where ") + condicion;
    sql += QStringLiteral(" order by ") + Orden_Sql(inverso) + QStringLiteral(" limit %1").arg(limite);
    // Only reads from an end of the result pass a positive offset; Leer passes none when a start
    // is given.
    if (saltar > 0)
        sql += QStringLiteral(" offset %1").arg(saltar);
    return sql;
}

// Rows after (or before) the order values v, as one condition. The first
// order value also bounds a range the back end can walk on an index; the
// rows whose first value is null then lie outside it and, when they belong
// to the set, `nulosAparte` says so (they come after all others).
QString VentanaClaves::Condicion(const QVariantList &v, bool despues, bool incluir, QVariantList &p,
                                 bool sinNulosPrimero) const
{
    // Disjunct k holds the first k items equal to v and item k strictly past it; with incluir one
    // more disjunct holds every item equal, taking in v's own row. Example, order (Nombre, Id)
    // ascending, v = (B, 7), despues, no incluir: Nombre >= ? and ((Nombre > ?) or (Nombre = ? and
    // Id > ?)), with parameters B, B, B, 7.
    QStringList disyuntos;
    for (int k = 0; k <= items_.size(); ++k) {
        if (k == items_.size() && !incluir)
            break;
        QStringList terminos;
        QVariantList pk;
        for (int j = 0; j < std::min<int>(k, int(items_.size())); ++j) {
            // A null is matched with "is null", as "= ?" bound to null matches nothing.
            if (v.value(j).isNull()) {
                terminos << items_[j].expr + QStringLiteral(" is null");
            } else {
                terminos << items_[j].expr + QStringLiteral(" = ?");
                pk << v.value(j);
            }
        }
        if (k < items_.size()) {
            const QString &e = items_[k].expr;
            const bool haciaArriba = despues != items_[k].desc; // towards greater values
            // Nulls sort below every value: past a null towards greater values is any non-null,
            // towards smaller values nothing, and other nulls tie and fall to later disjuncts.
            if (v.value(k).isNull()) {
                terminos << (haciaArriba ? e + QStringLiteral(" is not null") : QStringLiteral("1 = 0"));
            } else {
                terminos << (haciaArriba ? e + QStringLiteral(" > ?") : QStringLiteral("(%1 < ? or %1 is null)").arg(e));
                pk << v.value(k);
            }
        }
        disyuntos << QLatin1Char('(') + terminos.join(QStringLiteral(" and ")) + QLatin1Char(')');
        p += pk;
    }
    QString cadena = QLatin1Char('(') + disyuntos.join(QStringLiteral(" or ")) + QLatin1Char(')');
    // With a null first value there is no range to bound, so the disjunction stands alone.
    if (v.value(0).isNull())
        return cadena;
    const QString &e0 = items_[0].expr;
    const bool haciaArriba = despues != items_[0].desc;
    QVariantList pr{v.value(0)};
    // The range parameter goes first because its placeholder comes first in the text.
    p = pr + p;
    if (haciaArriba)
        return e0 + QStringLiteral(" >= ? and ") + cadena;
    // Towards smaller values: the nulls (smallest of all) are read apart.
    return (sinNulosPrimero ? e0 + QStringLiteral(" <= ? and ") : QStringLiteral("(%1 <= ? or %1 is null) and ").arg(e0))
           + cadena;
}

QList<VentanaClaves::Leida> VentanaClaves::Ejecutar(const QString &sql, const QVariantList &p) const
{
    // The source's parameters come first because its placeholders precede the condition's in the
    // wrapped select.
    const ResultadoSql r = f_.sesion->Ejecutar(sql, f_.parametros + p);
    const int n = int(items_.size());
    // The last n columns are the order values Select appended; the ones before them are the row
    // values.
    const int columnas = int(r.columnas.size()) - n;
    QList<Leida> filas;
    filas.reserve(r.filas.size());
    for (const QVariantList &f : r.filas) {
        Leida l;
        l.valores = f.mid(0, columnas);
        l.orden = f.mid(columnas);
        l.clave = l.orden.value(n - 1).toLongLong();
        filas << l;
    }
    return filas;
}

QList<VentanaClaves::Leida> VentanaClaves::Leer(const QVariantList *desde, bool adelante, bool incluir, int limite,
                                                int saltar)
{
    // From an end, a backward read reverses the order and saltar rows are skipped.
    if (!desde || desde->isEmpty())
        return Ejecutar(Select({}, !adelante, limite, saltar), {});
    QVariantList p;
    const QString cond = Condicion(*desde, adelante, incluir, p, true);
    QList<Leida> filas = Ejecutar(Select(cond, !adelante, limite, 0), p);
    // Walking from a non-null first value towards smaller first values (forward on a descending
    // item, backward on an ascending one) reaches that item's nulls after every other row;
    // Condicion left them out, so a second select reads them while the window is not full.
    const bool nulosDetras = !desde->value(0).isNull() && adelante == items_[0].desc;
    if (nulosDetras && filas.size() < limite)
        filas += Ejecutar(Select(items_[0].expr + QStringLiteral(" is null"), !adelante, limite - int(filas.size()), 0), {});
    return filas;
}

int VentanaClaves::Contar(const QString &condicion, const QVariantList &p)
{
    // Counting over sqlPosicion sees the same rows and order values as sql without its look-up
    // joins.
    const QString sql = QStringLiteral("select count(*) from (%1) kqn").arg(f_.sqlPosicion)
                        + (condicion.isEmpty() ? QString() : QStringLiteral(" where ") + condicion);
    return int(f_.sesion->Ejecutar(sql, f_.parametros + p).filas.value(0).value(0).toLongLong());
}

int VentanaClaves::Antes_De(const QVariantList &v)
{
    QVariantList p;
    const QString cond = Condicion(v, false, false, p, true);
    // On an ascending first item all its nulls lie before a non-null v; Condicion left them out,
    // so they are counted apart.
    const bool nulos = !v.value(0).isNull() && !items_[0].desc;
    return Contar(cond, p) + (nulos ? Contar(items_[0].expr + QStringLiteral(" is null"), {}) : 0);
}

void VentanaClaves::Indexar()
{
    // Rebuilt whole whenever places shift, as after prepending rows.
    indice_.clear();
    indice_.reserve(claves_.size());
    for (int i = 0; i < claves_.size(); ++i)
        indice_.insert(claves_[i], i);
}

void VentanaClaves::Nuevo_Tramo(int inicio, const QList<Leida> &filas, bool adelante)
{
    // The stretch is replaced by the rows read, kept in result order: a backward read is taken
    // from its last row. Every caller clears indice_ first and sets the end flags afterwards;
    // values of other keys stay cached.
    claves_.clear();
    orden_.clear();
    for (int i = 0; i < filas.size(); ++i) {
        const Leida &l = adelante ? filas[i] : filas[filas.size() - 1 - i];
        if (indice_.contains(l.clave))
            continue;
        claves_ << l.clave;
        orden_ << l.orden;
        valores_.insert(l.clave, l.valores);
    }
    inicio_ = inicio;
    Indexar();
    desde_ = orden_.isEmpty() ? QVariantList() : orden_.first();
    hasta_ = orden_.isEmpty() ? QVariantList() : orden_.last();
    alPrincipio_ = alFinal_ = false;
    lugarExacto_ = true;
}

void VentanaClaves::Renumerar(int delta)
{
    // Row numbers and the shift pending for Tomar_Desplazamiento move together.
    inicio_ += delta;
    desplazamiento_ += delta;
}

int VentanaClaves::Tomar_Desplazamiento()
{
    const int d = desplazamiento_;
    desplazamiento_ = 0;
    return d;
}

void VentanaClaves::Extender(bool adelante)
{
    const int w = f_.filas;
    if (claves_.isEmpty() && hasta_.isEmpty() && !alFinal_) {
        // Nothing read yet: the first window from the start.
        indice_.clear();
        Nuevo_Tramo(0, Leer(nullptr, true, false, w), true);
        alPrincipio_ = true;
        alFinal_ = claves_.size() < w;
        if (alFinal_)
            total_ = int(claves_.size());
        return;
    }
    // The next window starts past the last order values read that way, not past the stretch's edge
    // row, which may be a row the dataset inserted with no order values.
    const QList<Leida> filas = Leer(adelante ? &hasta_ : &desde_, adelante, false, w);
    for (const Leida &l : filas) {
        if (indice_.contains(l.clave))
            continue; // a row this dataset inserted or moved keeps its place
        if (adelante) {
            indice_.insert(l.clave, int(claves_.size()));
            claves_ << l.clave;
            orden_ << l.orden;
        } else {
            claves_.prepend(l.clave);
            orden_.prepend(l.orden);
            // Each prepended row moves the start one row earlier; the map is rebuilt once after
            // the loop since every place shifts.
            --inicio_;
        }
        valores_.insert(l.clave, l.valores);
    }
    if (!filas.isEmpty())
        (adelante ? hasta_ : desde_) = filas.last().orden;
    if (!adelante && !filas.isEmpty())
        Indexar();
    if (!adelante && !alPrincipio_ && inicio_ <= 0 && filas.size() == w)
        Fijar_Lugar(); // an estimate too low: rows remain before row 0
    // A short window means that end was reached. Forward, an estimated place is shifted so the
    // stretch ends at the total: start 500, 300 rows and a total of 1000 move it by 200. Backward,
    // the first row becomes row 0.
    if (filas.size() < w) {
        if (adelante) {
            alFinal_ = true;
            if (!lugarExacto_)
                Renumerar(Total() - (inicio_ + int(claves_.size()))); // the estimate ends here
            total_ = inicio_ + int(claves_.size());
        } else {
            alPrincipio_ = true;
            if (inicio_ != 0)
                Renumerar(-inicio_); // the count or estimate that placed the stretch was off
        }
        lugarExacto_ = true;
    }
}

void VentanaClaves::Saltar(int fila)
{
    const int w = f_.filas;
    // The total is used only when already known or kept by the back end, so a jump never costs a
    // count.
    const int t = total_ >= 0 || Cuenta_Guardada() ? Total() : -1;
    if (t >= 0 && fila >= t)
        return;
    // A row in the second half is reached from the end: skipping t-1-fila rows of a backward read
    // starts at row fila. With t = 1000, fila = 900 and 200-row windows, 99 are skipped, rows 900
    // down to 701 are read and the stretch starts at 701.
    if (t >= 0 && fila > t / 2) {
        const int detras = t - 1 - fila;
        const QList<Leida> filas = Leer(nullptr, false, false, w, detras);
        if (filas.isEmpty())
            return;
        indice_.clear();
        Nuevo_Tramo(fila - int(filas.size()) + 1, filas, false);
        alFinal_ = detras == 0;
        if (filas.size() < w) {
            alPrincipio_ = true;
            if (inicio_ != 0)
                Renumerar(-inicio_);
        }
        return;
    }
    const QList<Leida> filas = Leer(nullptr, true, false, w, fila);
    // Nothing at that offset means the row does not exist; the total is counted again so
    // Leer_Hasta can return it.
    if (filas.isEmpty()) {
        total_ = -1;
        Total();
        return;
    }
    indice_.clear();
    Nuevo_Tramo(fila, filas, true);
    alPrincipio_ = fila == 0;
    alFinal_ = filas.size() < w;
    if (alFinal_)
        total_ = fila + int(filas.size());
}

int VentanaClaves::Leer_Hasta(int fila)
{
    // Negative rows are treated as row 0.
    if (fila < 0)
        return Leer_Hasta(0);
    const int w = f_.filas;
    for (;;) {
        const int fin = inicio_ + int(claves_.size());
        if (claves_.isEmpty() && hasta_.isEmpty() && !alFinal_) {
            Extender(true);
            continue;
        }
        // Returning fin, greater than fila, tells the caller the row exists.
        if (fila >= inicio_ && fila < fin)
            return fin;
        if (fila >= fin) {
            if (alFinal_)
                return fin;
            if (fila - fin < kVentanasAvance * w) {
                Extender(true);
                continue;
            }
        } else if (!alPrincipio_ && inicio_ - fila <= kVentanasAvance * w) {
            // Extending backwards may renumber the stretch (Fijar_Lugar or reaching row 0); fila
            // moves by the same amount so it still names the same row.
            const int antes = desplazamiento_;
            Extender(false);
            fila += desplazamiento_ - antes; // the rows were numbered again
            continue;
        }
        // Too far to walk: the stretch jumps there, and when the row is not in it the total is
        // returned.
        Saltar(fila);
        const int nuevoFin = inicio_ + int(claves_.size());
        return fila >= inicio_ && fila < nuevoFin ? nuevoFin : Total();
    }
}

int VentanaClaves::Conocidas() const
{
    // Without a known total, only a stretch read from row 0 shows a number of rows known to exist.
    if (total_ >= 0)
        return total_;
    return alPrincipio_ ? inicio_ + int(claves_.size()) : 0;
}

int VentanaClaves::Total()
{
    if (total_ >= 0)
        return total_;
    // Tried from cheapest: both ends read, then the back end's kept count for every row or a
    // field's holders, then a count query.
    if (alPrincipio_ && alFinal_)
        total_ = inicio_ + int(claves_.size());
    else if (Cuenta_Guardada())
        total_ = int(f_.sesion->Num_Filas_Tabla(f_.tabla, f_.sinFiltro ? QString() : f_.conValor));
    else
        total_ = Contar({}, {});
    return total_;
}

int VentanaClaves::Ultima()
{
    if (!alFinal_) {
        const int w = f_.filas;
        // A short backward window is the whole result and sizes it without a count.
        const QList<Leida> filas = Leer(nullptr, false, false, w);
        const int t = filas.size() < w ? int(filas.size()) : Total();
        indice_.clear();
        // The stretch is placed so its last row is t-1; on an empty result it starts at 0 and -1
        // is returned.
        Nuevo_Tramo(t - int(filas.size()), filas, false);
        alFinal_ = true;
        alPrincipio_ = inicio_ == 0;
        total_ = t;
    }
    return inicio_ + int(claves_.size()) - 1;
}

int VentanaClaves::Posicion(qint64 clave, int pista)
{
    if (const int f = Fila(clave); f >= 0)
        return f;
    // A result of one window whose size is known at once is read whole:
    // one read instead of a look-up, a count and a window.
    if (claves_.isEmpty() && hasta_.isEmpty() && !alFinal_ && (total_ >= 0 || Cuenta_Guardada())
        && Total() <= f_.filas) {
        Leer_Hasta(0);
        // A whole result read without the key means the key is not in it, so -1.
        if (const int f = Fila(clave); f >= 0 || alFinal_)
            return f;
    }
    QStringList columnas;
    for (int i = 0; i < items_.size(); ++i)
        columnas << items_[i].expr;
    // The key's order values come from sqlPosicion, the key itself last.
    const ResultadoSql r = f_.sesion->Ejecutar(QStringLiteral("select %1 from (%2) kqp where %3 = ?")
                                                   .arg(columnas.join(QStringLiteral(", ")), f_.sqlPosicion, f_.clave),
                                               f_.parametros + QVariantList{clave});
    if (r.filas.isEmpty())
        return -1;
    return Posicion_Desde(r.filas.first(), pista);
}

int VentanaClaves::Posicion_Desde(const QVariantList &v, int pista)
{
    // The place is counted from the nearer end: rows before, or the total
    // less the rows at and after.
    const int t = total_ >= 0 || Cuenta_Guardada() ? Total() : -1;
    int lugar;
    // From the end: with t = 1000, pista 800 and 150 rows at or after v (no nulls), the place is
    // 850. On a descending first item its nulls lie after v and are left out by Condicion, so they
    // are subtracted apart. A pista of -1 counts the rows before.
    if (t >= 0 && pista > t / 2) {
        QVariantList p;
        const QString cond = Condicion(v, true, true, p, true);
        const bool nulos = !v.value(0).isNull() && items_[0].desc;
        lugar = t - Contar(cond, p) - (nulos ? Contar(items_[0].expr + QStringLiteral(" is null"), {}) : 0);
    } else {
        lugar = Antes_De(v);
    }
    // Reading from v inclusive puts v's row, or the next one when it is gone, first in the stretch
    // at lugar.
    const QList<Leida> filas = Leer(&v, true, true, f_.filas);
    if (filas.isEmpty())
        return -1;
    indice_.clear();
    Nuevo_Tramo(lugar, filas, true);
    alPrincipio_ = lugar == 0;
    alFinal_ = filas.size() < f_.filas;
    if (alFinal_)
        total_ = lugar + int(filas.size());
    return lugar;
}

int VentanaClaves::Primera_Que_Cumple(const QString &condicion, const QVariantList &parametros)
{
    QStringList columnas;
    for (int i = 0; i < items_.size(); ++i)
        columnas << items_[i].expr;
    // The condition runs over sql rather than sqlPosicion, since it tests the result's own
    // columns.
    const ResultadoSql r = f_.sesion->Ejecutar(QStringLiteral("select %1 from (%2) kql where %3 order by %4 limit 1")
                                                   .arg(columnas.join(QStringLiteral(", ")), f_.sql, condicion,
                                                        Orden_Sql(false)),
                                               f_.parametros + parametros);
    if (r.filas.isEmpty())
        return -1;
    const QVariantList v = r.filas.first();
    // The key ends the order values, so a row already in the stretch needs no read.
    if (const int f = Fila(v.last().toLongLong()); f >= 0)
        return f;
    return Colocar_Cerca(v);
}

// The stretch around the row with order values v: a window before it and
// one from it. Its place is exact near either end, else estimated where a
// count would read every row before it.
int VentanaClaves::Colocar_Cerca(const QVariantList &v)
{
    const int w = f_.filas;
    const int t = total_ >= 0 || Cuenta_Guardada() ? Total() : -1;
    const double x = Escala(v.value(0));
    // Without a cheap total, or with a first value that is null or neither a number nor a date,
    // the place is counted exactly instead.
    if (t < 0 || v.value(0).isNull() || std::isnan(x))
        return Posicion_Desde(v, -1);
    const QList<Leida> despues = Leer(&v, true, true, w);
    if (despues.isEmpty())
        return -1;
    const QList<Leida> antes = Leer(&v, false, false, w);
    const int nAntes = int(antes.size()), nDespues = int(despues.size());
    // A short window on either side means an end is near, and the place follows exactly from it.
    const bool principio = nAntes < w, fin = nDespues < w;
    // Otherwise the estimate is clamped between the windows read: t = 10000, 200-row windows and a
    // first value of 25 in 0..100 ascending give 2500, inside 201..9800, so the stretch starts at
    // 2300.
    const int lugar = principio ? nAntes
                      : fin     ? t - nDespues
                                : std::clamp(Estimar_Lugar(v, t), nAntes + 1, std::max(t - nDespues, nAntes + 1));
    // The backward window is reversed so the stretch runs in result order with v's row just after
    // it.
    QList<Leida> filas(antes.crbegin(), antes.crend());
    filas += despues;
    indice_.clear();
    Nuevo_Tramo(lugar - nAntes, filas, true);
    alPrincipio_ = principio;
    alFinal_ = fin;
    if (fin)
        total_ = lugar + nDespues;
    // An estimated place stays marked until Fijar_Lugar counts it.
    lugarExacto_ = principio || fin;
    return lugar;
}

// Place of the order values v in proportion to the first order value's
// range (two look-ups on its index).
int VentanaClaves::Estimar_Lugar(const QVariantList &v, int total)
{
    const QString &e = items_[0].expr;
    auto extremo = [&](const char *funcion) {
        return Escala(f_.sesion->Ejecutar(QStringLiteral("select %1(%2) from (%3) kqe").arg(QLatin1String(funcion), e, f_.sqlPosicion),
                                          f_.parametros).filas.value(0).value(0));
    };
    const double menor = extremo("min"), mayor = extremo("max"), x = Escala(v.value(0));
    // Without a usable range (extremes not scalable, or a single value) the middle is the guess.
    if (std::isnan(menor) || std::isnan(mayor) || mayor <= menor)
        return total / 2;
    double parte = std::clamp((x - menor) / (mayor - menor), 0.0, 1.0);
    // Descending order puts large values first, so the fraction is flipped.
    if (items_[0].desc)
        parte = 1.0 - parte;
    return int(std::lround(parte * (total - 1)));
}

void VentanaClaves::Fijar_Lugar()
{
    if (lugarExacto_)
        return;
    lugarExacto_ = true;
    // Rows the dataset inserted have no order values, so the first row with them is counted: 2480
    // rows before it at place 3 with a start of 2300 move the stretch by 177.
    for (int i = 0; i < orden_.size(); ++i)
        if (!orden_[i].isEmpty()) {
            Renumerar(Antes_De(orden_[i]) - (inicio_ + i));
            return;
        }
}

qint64 VentanaClaves::Clave(int fila) const
{
    const int i = fila - inicio_;
    return i >= 0 && i < claves_.size() ? claves_[i] : -1;
}

int VentanaClaves::Fila(qint64 clave) const
{
    const int i = indice_.value(clave, -1);
    return i < 0 ? -1 : inicio_ + i;
}

QVariantList VentanaClaves::Orden(int fila) const
{
    const int i = fila - inicio_;
    return i >= 0 && i < orden_.size() ? orden_[i] : QVariantList();
}

QVariantList VentanaClaves::Valores(int fila)
{
    const int w = f_.filas;
    for (;;) {
        // Leer_Hasta makes the row known or shows that it does not exist.
        if (fila < 0 || fila >= Leer_Hasta(fila))
            return {};
        const qint64 clave = Clave(fila);
        if (auto it = valores_.constFind(clave); it != valores_.constEnd())
            return *it;
        // The cache is dropped whole once past its cap, not one entry at a time.
        if (valores_.size() > kVentanasGuardadas * w)
            valores_.clear();
        // The window around the row, by key.
        const int i0 = std::max(fila - inicio_ - w / 2, 0);
        // The window starts half a window before the row, so with 200-row windows row 10 of the
        // stretch asks for places 0 to 199; the row's own key is uncached, so the list is never
        // empty.
        const int i1 = std::min<int>(i0 + w, int(claves_.size()));
        QStringList marcas;
        QVariantList p;
        for (int i = i0; i < i1; ++i) {
            if (valores_.contains(claves_[i]))
                continue;
            marcas << QStringLiteral("?");
            p << claves_[i];
        }
        const ResultadoSql r = f_.sesion->Ejecutar(QStringLiteral("select * from (%1) kqv where %2 in (%3)")
                                                       .arg(f_.sql, f_.clave, marcas.join(QLatin1Char(','))),
                                                   f_.parametros + p);
        const int col = r.Columna(f_.clave);
        for (const QVariantList &v : r.filas)
            valores_.insert(v.value(col).toLongLong(), v);
        // Rows deleted since their keys were read leave the stretch.
        for (int i = i1 - 1; i >= i0; --i)
            if (!valores_.contains(claves_[i])) {
                // Walking from the back keeps the places still to check valid as rows leave;
                // Quitar also lowers a known total, and the loop then retries fila, which may now
                // name the next row.
                Quitar(inicio_ + i);
                quitadas_ = true;
            }
    }
}

bool VentanaClaves::Quitadas()
{
    // Reading the flag clears it.
    const bool q = quitadas_;
    quitadas_ = false;
    return q;
}

void VentanaClaves::Insertar(int fila, qint64 clave)
{
    // A known total grows even when the row lands outside the stretch.
    if (total_ >= 0)
        ++total_;
    const int i = fila - inicio_;
    // A place equal to the stretch's size appends the row at its end.
    if (i < 0 || i > claves_.size())
        return; // the stretch is elsewhere: the row is placed when read
    claves_.insert(i, clave);
    // The row gets no order values until read again, so Fijar_Lugar skips it.
    orden_.insert(i, QVariantList());
    // Places at or after i move up one so indice_ keeps matching claves_.
    for (auto it = indice_.begin(); it != indice_.end(); ++it)
        if (it.value() >= i)
            ++it.value();
    indice_.insert(clave, i);
}

void VentanaClaves::Quitar(int fila)
{
    if (total_ >= 0)
        --total_;
    const int i = fila - inicio_;
    if (i < 0 || i >= claves_.size())
        return;
    const qint64 clave = claves_.takeAt(i);
    orden_.removeAt(i);
    indice_.remove(clave);
    // The row's cached values go with it, and later places move down one.
    valores_.remove(clave);
    for (auto it = indice_.begin(); it != indice_.end(); ++it)
        if (it.value() > i)
            --it.value();
}

void VentanaClaves::Cambiar(int fila, qint64 clave)
{
    const int i = fila - inicio_;
    // A place outside the stretch or an unchanged key needs nothing.
    if (i < 0 || i >= claves_.size() || claves_[i] == clave)
        return;
    // The old key's map entry and cached values are dropped; the order values read for that place
    // stay.
    indice_.remove(claves_[i]);
    valores_.remove(claves_[i]);
    claves_[i] = clave;
    indice_.insert(clave, i);
}

void VentanaClaves::Olvidar_Valores(qint64 clave)
{
    // The next Valores call for this key reads the row again.
    valores_.remove(clave);
}

void VentanaClaves::Poner_Valores(qint64 clave, const QVariantList &valores)
{
    // Values are cached only for keys in the stretch.
    if (indice_.contains(clave))
        valores_.insert(clave, valores);
}

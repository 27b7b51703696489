#pragma once

#include "engine/DialectoSql.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

class Sesion;

// The rows of a live result, read as a key-set walk on the order values:
// one contiguous stretch of rows (keys, order values and row values) that
// grows in windows forwards or backwards from its ends, and jumps to the
// start, the end or a located row without reading what lies between. A
// row's number is its place in the order, found by a count on the order
// values when the stretch jumps. The key ends the order, so every row has
// a place of its own; null order values sort first.
class VentanaClaves {
public:
    struct Fuente {
        Sesion *sesion = nullptr;
        QString sql;             // the result without its order (filter included)
        QVariantList parametros; // bound to the "?" of sql
        QString clave;           // key column
        QString orden;           // order list in the program's dialect, may be empty
        QString tabla;           // table whose kept count serves (sinFiltro or conValor)
        bool sinFiltro = false;  // sql returns every row of the table
        QString conValor;        // else, a field: sql returns the rows holding a value in it
        // The same rows and order values without what does not change them
        // (look-up joins): what counts and places rows. Empty: sql.
        QString sqlPosicion;
        int filas = 200;         // rows per window
    };

    void Iniciar(const Fuente &fuente); // forgets every row; reads nothing

    // Makes row `fila` known when it exists. Returns a number greater than
    // `fila` when it does, otherwise the number of rows.
    int Leer_Hasta(int fila);
    int Ultima();        // number of the last row (read now), -1 when empty
    int Total();         // number of rows: kept, counted or known
    int Total_Conocido() const { return total_; }
    // Total() costs nothing.
    bool Cuenta_Guardada() const { return !f_.tabla.isEmpty() && (f_.sinFiltro || !f_.conValor.isEmpty()); }
    void Poner_Total(int total) { if (total_ < 0) total_ = total; }
    int Conocidas() const; // rows known from the start, without reading

    // Row of a key: from the stretch, or placed by a count (the stretch then
    // moves there). -1 when the key is not in the result. `pista` is the
    // row the key is believed to be near, to count from the nearer end.
    int Posicion(qint64 clave, int pista = -1);
    // First row at or after the given order values (a row that is gone).
    int Posicion_Desde(const QVariantList &valoresOrden, int pista);
    // First row, in order, where `condicion` holds (on the result's
    // columns); -1 at once when none does. Far from both ends of an ordered
    // result of known size the stretch is placed around the row at once and
    // its number estimated from the first order value (Lugar_Exacto false).
    int Primera_Que_Cumple(const QString &condicion, const QVariantList &parametros);
    bool Lugar_Exacto() const { return lugarExacto_; }
    void Fijar_Lugar(); // counts the stretch's place when estimated (see Tomar_Desplazamiento)

    qint64 Clave(int fila) const;       // -1 when the row is not known
    int Fila(qint64 clave) const;       // -1 when not known
    QVariantList Orden(int fila) const; // order values as read; empty when unknown
    // Result columns of a row; empty when it does not exist. A key whose
    // row has gone meanwhile is dropped from the stretch (see Quitadas).
    QVariantList Valores(int fila);
    bool Quitadas(); // rows were dropped since last asked

    // Changes made through the dataset: rows keep the place given here.
    void Insertar(int fila, qint64 clave);
    void Quitar(int fila);
    void Cambiar(int fila, qint64 clave);
    void Olvidar_Valores(qint64 clave);
    void Poner_Valores(qint64 clave, const QVariantList &valores); // the row as stored now
    // Row numbers moved by this much since last asked (a stale count put
    // the stretch in the wrong place).
    int Tomar_Desplazamiento();

private:
    struct Leida {
        qint64 clave;
        QVariantList orden;
        QVariantList valores;
    };
    QString Orden_Sql(bool inverso) const;
    QString Select(const QString &condicion, bool inverso, int limite, int saltar) const;
    QString Condicion(const QVariantList &v, bool despues, bool incluir, QVariantList &p, bool sinNulosPrimero) const;
    QList<Leida> Leer(const QVariantList *desde, bool adelante, bool incluir, int limite, int saltar = 0);
    QList<Leida> Ejecutar(const QString &sql, const QVariantList &p) const;
    void Nuevo_Tramo(int inicio, const QList<Leida> &filas, bool adelante);
    void Extender(bool adelante);
    void Saltar(int fila);
    void Renumerar(int delta);
    int Contar(const QString &condicion, const QVariantList &p);
    int Antes_De(const QVariantList &v); // rows before the order values v
    int Colocar_Cerca(const QVariantList &v);
    int Estimar_Lugar(const QVariantList &v, int total);
    void Indexar();

    Fuente f_;
    QList<DialectoSql::ItemOrden> items_;
    int inicio_ = 0;
    QList<qint64> claves_;
    QList<QVariantList> orden_;
    QHash<qint64, int> indice_; // key -> place in claves_
    QVariantList desde_, hasta_; // order values of the first and last rows read
    bool alPrincipio_ = false, alFinal_ = false;
    bool lugarExacto_ = true; // inicio_ was counted, not estimated
    int total_ = -1;
    QHash<qint64, QVariantList> valores_;
    bool quitadas_ = false;
    int desplazamiento_ = 0;
};

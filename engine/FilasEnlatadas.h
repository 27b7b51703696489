#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Sesion;

// The rows of a canned result: a snapshot of a query kept in a temporary
// table of the session and read in windows, so a large result is never
// held whole. Changes stay in the snapshot: the table only grows, and a
// list of stretches of stored places gives each row's number.
class FilasEnlatadas {
public:
    FilasEnlatadas() = default;
    FilasEnlatadas(const FilasEnlatadas &) = delete;
    FilasEnlatadas &operator=(const FilasEnlatadas &) = delete;
    ~FilasEnlatadas();

    // Takes the snapshot of `select` (program dialect, with its order).
    void Abrir(Sesion &sesion, const QString &select, const QVariantList &parametros, int filasVentana = 200);
    void Cerrar(); // drops the snapshot

    const QStringList &Columnas() const { return columnas_; }
    int Num() const { return num_; }
    QVariantList Fila(int fila); // empty when out of range

    void Reemplazar(int fila, const QVariantList &valores);
    void Insertar(int fila, const QVariantList &valores);
    void Quitar(int fila);

private:
    struct Tramo {
        qint64 desde; // first stored place
        int largo;
    };

    qint64 Guardar(const QVariantList &valores); // appends a row, returns its place
    int Partir(int fila);                          // a stretch starts at `fila`; returns its index
    void Leer_Ventana(int fila);
    QString Posicion() const;

    Sesion *sesion_ = nullptr;
    QString tabla_;
    bool servidor_ = false;
    QStringList columnas_;
    QList<Tramo> tramos_;
    int num_ = 0;
    qint64 siguiente_ = 1; // place of the next stored row
    int filasVentana_ = 200;
    int inicioVentana_ = -1;
    QList<QVariantList> ventana_;
};

#pragma once

#include <QList>
#include <QString>

#include <optional>

// The language table: the texts the user sees for the Spanish design-time texts
// of every window, one row per translated property. It is a one-table file
// opened read-only for the whole run; `Construir` writes it from the readable
// source kept in the tree.
class TTablaIdioma {
public:
    struct Fila {
        QString sForm;
        QString sControl;
        QString sCampo;
        std::optional<QString> sTraduccion;  // null: the text is not translated yet
    };

    bool Abrir(const QString &fichero);
    void Abrir_Filas(QList<Fila> filas);  // an in-memory table, for tests and tools
    void Cerrar();
    bool Abierta() const { return abierta_; }
    // The rows of one window class in the table's order.
    QList<Fila> Filas(const QString &sForm) const;
    const QString &Error() const { return error_; }

    // Source lines: sForm TAB sControl TAB sCampo TAB sTraduccion, "\n" for a
    // line break inside a text, "\N" alone for a null translation, "#" comments.
    static std::optional<QList<Fila>> Leer_Fuente(const QString &fichero, QString *error);
    static bool Construir(const QList<Fila> &filas, const QString &destino, QString *error);

    static TTablaIdioma &Global();
    static QString Nombre_Fichero(const QString &ejecutable);

private:
    QList<Fila> filas_;
    bool abierta_ = false;
    QString error_;
};

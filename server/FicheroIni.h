#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A Windows-style INI file: sections of "Key=Value" lines, keys compared
// without case and written as given (spaces included).
class FicheroIni {
public:
    // Reads the file; false when it exists but cannot be read.
    bool Leer(const QString &fichero);
    // Writes the whole file at once; false on failure.
    bool Escribir(const QString &fichero) const;

    QString Texto(const QString &seccion, const QString &clave, const QString &defecto = {}) const;
    int Entero(const QString &seccion, const QString &clave, int defecto) const;
    // "1" or "true" (any case); the default when empty or missing.
    bool Booleano(const QString &seccion, const QString &clave, bool defecto) const;
    bool Existe(const QString &seccion, const QString &clave) const;
    void Poner(const QString &seccion, const QString &clave, const QString &valor);
    void Poner(const QString &seccion, const QString &clave, int valor);
    void Quitar(const QString &seccion, const QString &clave);

private:
    struct Seccion {
        QString nombre;
        QList<QPair<QString, QString>> claves;
    };
    const QPair<QString, QString> *Buscar(const QString &seccion, const QString &clave) const;
    QList<Seccion> secciones_;
};

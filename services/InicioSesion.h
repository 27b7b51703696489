#pragma once

#include <QString>

// The program's entries in the desktop session's autostart folder: one that
// starts it with every session, and a run-once one that the program removes
// when it starts.
class TInicioSesion {
public:
    // nombre: the entries' file name without ".desktop"; ejecutable: the path run.
    TInicioSesion(const QString &carpeta, const QString &nombre, const QString &ejecutable);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is unset or relative.
    static QString Carpeta_Autostart();
    // The Exec value starting the executable: quoted and escaped for a desktop entry.
    static QString Linea_Exec(const QString &ejecutable);

    // InicioProg 1 writes the session entry; 0, 2 and anything else delete it.
    bool Aplicar(int inicioProg) const;
    bool Escribir_Una_Vez() const;
    void Borrar_Una_Vez() const;

    QString Fichero() const;
    QString Fichero_Una_Vez() const;

private:
    bool Escribir(const QString &fichero) const;

    QString carpeta_;
    QString nombre_;
    QString ejecutable_;
};

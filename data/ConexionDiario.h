#pragma once

#include <QString>

class TFormModuloDatos;

// What the diary program checks once its session on the server is open:
// the control table and its version labels, the permanent tables, the
// network user and the computer it connects from. Any failure is told to the
// user and leaves the data module on no server session.
class TConexionDiario {
public:
    explicit TConexionDiario(TFormModuloDatos &datos) : datos_(datos) {}

    // True when the program works on the server from now on.
    bool Comprobar(const QString &versionPrograma, const QString &usuario, const QString &ipEquipo);
    // The message of the first failed check of the control table, empty when it passes.
    QString Comprobar_Control(const QString &versionPrograma);
    // A data session on the server (the administration port gives none).
    QString Comprobar_Sesion_Datos();
    // Version labels ("1.00") compared by their numbers; an empty label is the lowest.
    static bool Version_Menor(const QString &a, const QString &b);
    // Back to no server session, ignoring errors.
    void Volver_Local();

    static const QString TextoControl;

private:
    bool Comprobar_Usuario(const QString &usuario, const QString &ipEquipo);

    TFormModuloDatos &datos_;
};

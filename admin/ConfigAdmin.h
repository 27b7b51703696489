#pragma once

#include "core/CamposLe.h"

#include <QDateTime>
#include <QString>

// The administration program's settings record (285 bytes): last backup
// date (day count), backup folder, last administrator name, version label of
// the program that last ran.
#pragma pack(push, 1)
struct TRegConfigAdmin {
    TFechaLe FechaUltimoBackup;     // 0
    TCadenaCorta<255> CarpetaBackup; // 8
    TCadenaCorta<15> UsuarioAdmin;   // 264
    TCadenaCorta<4> VersionAdmin;    // 280
};
#pragma pack(pop)
static_assert(sizeof(TRegConfigAdmin) == 285);

class TConfigAdmin {
public:
    enum class Lectura { Correcta, NoExiste, Error };

    // A record that cannot be read leaves the defaults (all empty or 0).
    Lectura Leer(const QString &fichero);
    bool Escribir(const QString &fichero) const;

    QDateTime Ultimo_Backup() const;
    void Poner_Ultimo_Backup(const QDateTime &momento);

    TRegConfigAdmin reg{};
};

#pragma once

#include <QString>

// The kind of storage a path lives on, from the mounted file system and the
// kernel's block-device information (/sys/class/block).

enum class TTipoUnidad {
    Desconocida = 0,
    SinRaiz = 1,
    Extraible = 2,
    Fija = 3,
    Remota = 4,
    CdRom = 5,
    RamDisk = 6,
};

// Unknown when the path's storage cannot be read. A disk on the USB bus
// counts as removable, as does one the kernel marks removable.
TTipoUnidad Tipo_Unidad(const QString &ruta);
bool Unidad_Extraible(const QString &ruta);

// The classification itself: the file-system type, and for a block device its
// kernel name ("sdb1"), looked up under the given sysfs block folder.
TTipoUnidad Tipo_Unidad_Dispositivo(const QString &tipoSistemaFicheros, const QString &dispositivo,
                                    const QString &carpetaBloques = QStringLiteral("/sys/class/block"));

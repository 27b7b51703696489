#include "engine/DefTabla.h"

const DefCampo *DefTabla::Campo(const QString &nombreCampo) const
{
    for (const DefCampo &c : campos)
        if (c.nombre.compare(nombreCampo, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString DefTabla::Campo_Clave() const
{
    for (const DefCampo &c : campos)
        if (c.tipo == TipoCampo::AutoIncremento)
            return c.nombre;
    return {};
}

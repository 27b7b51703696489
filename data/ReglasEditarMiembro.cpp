/*
 * Holds the member editor's static checks and confirmation text, plus the delete hooks that the
 * shared Borrar calls. Borrar_Dependientes removes the member's diary entries inside the delete's
 * transaction. Marcar_Borrado, called after the commit, then stamps the diary as changed.
 */
#include "data/ReglasEditarMiembro.h"

#include "data/ModuloDatos.h"

#include <utility>

QString TReglasEditarMiembro::Titulo(int modo, bool copia)
{
    return TReglasEditarRegistro::Titulo(TFuncion::Miembros, modo, copia);
}

bool TReglasEditarMiembro::Puede_Aceptar(int modo, const QString &nombre)
{
    return modo != mVer && !nombre.isEmpty();
}

QString TReglasEditarMiembro::Pregunta_Entradas(const QString &nombre, int entradas)
{
    return QStringLiteral("\"%1\" has got %2 annotations on the Diary.\r\rDo you want to delete this member and all its "
                          "annotations on the Diary?")
        .arg(nombre)
        .arg(entradas);
}

TReglasEditarMiembro::TReglasEditarMiembro(TFormModuloDatos &datos) : TReglasEditarRegistro(datos, TFuncion::Miembros) {}

int TReglasEditarMiembro::Entradas_Diario(qint64 miembro) const
{
    return datos_.Num_Registros_Miembro(miembro);
}

void TReglasEditarMiembro::Borrar_Dependientes(qint64 id)
{
    // The flag carries over from this hook, run inside the transaction, to Marcar_Borrado, run
    // after the commit.
    entradasBorradas_ = Entradas_Diario(id) > 0;
    if (entradasBorradas_)
        datos_.Borrar_Registros_Miembro(id);
}

// The diary's clients refresh too when the member took entries with it.
void TReglasEditarMiembro::Marcar_Borrado()
{
    // std::exchange clears the flag as it reads it, so a later delete of a member with no entries
    // does not stamp the diary again.
    if (std::exchange(entradasBorradas_, false))
        datos_.Marcar_Cambio_Red(int(TFuncion::Diario));
}

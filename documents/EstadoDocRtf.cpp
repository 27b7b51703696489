/*
 * Tracks the editor's modified, pending and auto-saved flags and builds the caption from them and
 * from the two timestamps. Sufijo_Titulo only reads the flags, but it can move the auto-save time.
 * Titulo and Minutos_AutoGuardado are stateless helpers.
 */
#include "documents/EstadoDocRtf.h"

#include <cmath>

// Only the first change after a clean state stamps horaCambio_, so "modified N min. ago" counts
// from the first edit, not the latest one.
bool TEstadoDocRtf::Marcar_Cambiado(const QDateTime &ahora)
{
    const bool primero = !modificado_;
    if (primero)
        horaCambio_ = ahora;
    modificado_ = true;
    pendiente_ = true;
    return primero;
}

// The auto-saved flag is also cleared, so the caption drops "(autosaved)" as well.
void TEstadoDocRtf::Marcar_No_Modificado()
{
    modificado_ = false;
    pendiente_ = false;
    autoGuardado_ = false;
}

// modificado_ stays set because an auto-save does not count as saving the document.
void TEstadoDocRtf::Marcar_AutoGuardado(const QDateTime &ahora)
{
    pendiente_ = false;
    autoGuardado_ = true;
    horaAutoGuardado_ = ahora;
}

QString TEstadoDocRtf::Sufijo_Titulo(const QDateTime &ahora)
{
    if (autoGuardado_) {
        // Rounded to the nearest minute: 89 s gives 1 and 29 s gives 0, which shows plain
        // "(autosaved)".
        const int minutos = int(std::lround(horaAutoGuardado_.secsTo(ahora) / 60.0));
        if (pendiente_ && minutos > 0)
            return QStringLiteral(" - (autosaved %1 min. ago)").arg(minutos);
        // While nothing is pending, the stamp follows each refresh. The minutes after a later
        // change therefore count from the last caption refresh before that change.
        if (!pendiente_)
            horaAutoGuardado_ = ahora;
        return QStringLiteral(" - (autosaved)");
    }
    if (!modificado_)
        return QString();
    // Truncated, unlike the auto-save minutes: 119 s gives 1.
    const qint64 minutos = horaCambio_.secsTo(ahora) / 60;
    if (minutos < 1)
        return QStringLiteral(" - (modified)");
    return QStringLiteral(" - (modified %1 min. ago)").arg(minutos);
}

QString TEstadoDocRtf::Titulo(bool registro, bool soloLectura, const QString &titulo, const QString &fichero)
{
    if (registro) {
        QString t = soloLectura ? QStringLiteral("View database document") : QStringLiteral("Edit database document");
        if (!titulo.isEmpty())
            t += QStringLiteral(" [%1]").arg(titulo);
        return t;
    }
    QString t = QStringLiteral("Edit file document");
    if (!titulo.isEmpty())
        t += u' ' + titulo;
    if (!fichero.isEmpty())
        t += QStringLiteral(" [%1]").arg(fichero);
    return t;
}

int TEstadoDocRtf::Minutos_AutoGuardado(qint64 intervaloMs)
{
    // Only whole minutes that match a menu entry count: 300000 ms gives 5; 90000 ms (not whole)
    // and 180000 ms (3, not in the list) both give 0.
    if (intervaloMs <= 0 || intervaloMs % 60000 != 0)
        return 0;
    const qint64 minutos = intervaloMs / 60000;
    for (int m : {2, 5, 10, 15, 20, 25, 30})
        if (m == minutos)
            return m;
    return 0;
}

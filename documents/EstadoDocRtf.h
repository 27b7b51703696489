#pragma once

#include <QDateTime>
#include <QString>

// The document editor's modified and auto-save bookkeeping and the caption
// it shows: not modified → modified (first change) → auto-saved (pending
// cleared) → modified again (pending) → not modified (saved, opened, cleared).
class TEstadoDocRtf {
public:
    bool Modificado() const { return modificado_; }
    bool Pendiente() const { return pendiente_; }
    bool AutoGuardado() const { return autoGuardado_; }

    // True when the document was not modified before.
    bool Marcar_Cambiado(const QDateTime &ahora);
    void Marcar_No_Modificado();
    void Marcar_AutoGuardado(const QDateTime &ahora);

    // The caption's tail, "" or " - (modified 3 min. ago)" and the like. While
    // nothing changed since the auto-save, the auto-save time follows `ahora`.
    QString Sufijo_Titulo(const QDateTime &ahora);

    // The caption before the tail.
    static QString Titulo(bool registro, bool soloLectura, const QString &titulo, const QString &fichero);
    // The auto-save menu's minutes for an interval: 2, 5, 10 ... 30, or 0 (disabled).
    static int Minutos_AutoGuardado(qint64 intervaloMs);

private:
    bool modificado_ = false;
    bool pendiente_ = false;
    bool autoGuardado_ = false;
    QDateTime horaCambio_;
    QDateTime horaAutoGuardado_;
};

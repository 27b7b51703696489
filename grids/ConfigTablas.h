#pragma once

#include "grids/EstadoVista.h"

#include <QDateTime>
#include <QString>

class Sesion;

// One named layout of a view, as the list window shows it.
struct TConfigNombrada {
    qint64 id = 0;
    QString nombre, notas;
    QDateTime modificada, creada;
};

// The layouts of the views in BdConfig, per user, window and view: the
// program's default ("Defecto"), the one in force at the last close
// ("Ultima") and any the user named. A layout travels between a view's state
// and the row's bConfig through the file "Temp.ini" of the base folder.
class TConfigTablas {
public:
    TConfigTablas(Sesion &sesion, const QString &carpetaBase, int usuario);

    static const QString Defecto, Ultima;

    // Stores the default layout when missing, when forced, or when the view's
    // column count differs from the stored one.
    void Guardar_Defecto(const QString &form, const QString &componente, const TEstadoVista &estado, bool forzar = false);
    // "Ultima", or "Defecto" when the stored one is stale or unreadable.
    // False when neither could be applied (the state is left as it was).
    bool Restaurar_Ultima(const QString &form, const QString &componente, TEstadoVista &estado);
    void Guardar_Ultima(const QString &form, const QString &componente, const TEstadoVista &estado);
    bool Restaurar_Defecto(const QString &form, const QString &componente, TEstadoVista &estado);

    // Named layouts.
    QList<TConfigNombrada> Nombradas(const QString &form, const QString &componente) const;
    // The row of a name, created when missing; its key.
    qint64 Fila_Nombrada(const QString &form, const QString &componente, const QString &nombre, const QString &notas);
    bool Guardar_En(qint64 id, const TEstadoVista &estado);
    bool Restaurar_De(qint64 id, TEstadoVista &estado);
    void Editar_Nombrada(qint64 id, const QString &nombre, const QString &notas);
    void Borrar_Nombrada(qint64 id);

    // Deletes every automatic layout of one user, or of all users (usuario < 0).
    static void Borrar_Automaticas(Sesion &sesion, int usuario);

    QString Ruta_Temporal() const { return rutaTemp_; }

private:
    qint64 Buscar(const QString &form, const QString &componente, bool usuario, const QString &nombre) const;
    QByteArray Volcar(const TEstadoVista &estado) const;
    bool Cargar(const QByteArray &bytes, TEstadoVista &estado) const;
    bool Restaurar(qint64 id, TEstadoVista &estado, int numCampos);
    qint64 Insertar(const QString &form, const QString &componente, bool usuario, const QString &nombre,
                    const QString &notas);

    Sesion &sesion_;
    QString rutaTemp_;
    int usuario_;
};

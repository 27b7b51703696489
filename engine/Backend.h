#pragma once

#include "engine/DefTabla.h"
#include "engine/DialectoSql.h"
#include "engine/ResultadoReparacion.h"
#include "engine/ResultadoSql.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

// What a session needs from a back end. Statements arrive already translated
// to the back end's SQL; failures are thrown as EMotorBd.
class Backend {
public:
    virtual ~Backend() = default;

    virtual DialectoSql::Motor Motor() const = 0;
    virtual ResultadoSql Ejecutar(const QString &sql, const QVariantList &parametros) = 0;
    virtual void Iniciar_Transaccion() = 0;
    virtual void Confirmar() = 0;
    virtual void Deshacer() = 0;
    virtual bool En_Transaccion() const = 0;

    virtual QStringList Nombres_Tablas() = 0;
    virtual void Crear_Tabla(const DefTabla &def, const QByteArray &password) = 0;
    virtual void Borrar_Tabla(const QString &tabla) = 0;
    virtual int Version_Usuario(const QString &tabla) = 0;
    virtual void Poner_Version_Usuario(const QString &tabla, int version) = 0;
    virtual QString Metadato(const QString &tabla, const QString &clave) = 0;
    virtual void Poner_Metadato(const QString &tabla, const QString &clave, const QString &valor) = 0;
    // def: the program's definition of the table; null to use the one kept with it.
    virtual ResultadoReparacion Reparar_Tabla(const QString &tabla, const DefTabla *def,
                                              const FuncionProgreso &progreso) = 0;
    virtual void Optimizar_Tabla(const QString &tabla) = 0;
    virtual void Cambiar_Password_Tabla(const QString &tabla, const QByteArray &nuevo) = 0;
    // Rows of a table, or with `conValor` the rows holding a value in that
    // field; kept by the back end so they are known at once.
    virtual qint64 Num_Filas(const QString &tabla, const QString &conValor) = 0;
    // Adds to an existing table the indexes and counted fields of `def` it
    // lacks and makes its kept counts again; the stored definition gains them.
    virtual void Completar_Tabla(const DefTabla &def) = 0;
    // A condition on `clave` that narrows the rows of `tabla` whose upper(columna)
    // is like `patron`, from an index of the back end's own; "" when the
    // back end's indexes serve the like itself or none helps.
    virtual QString Condicion_Trigramas(const QString &tabla, const QString &clave, const QString &columna,
                                        const QString &patron);

    // One attempt.
    virtual bool Intentar_Bloqueo_Registro(const QString &tabla, qint64 id) = 0;
    // The record lock, waiting while another session holds it: `intentos`
    // more attempts `pausaMs` apart, or as long on the lock itself where the
    // back end can wait on it and be woken when it is freed. True when got.
    virtual bool Bloquear_Registro(const QString &tabla, qint64 id, int intentos, int pausaMs);
    virtual void Liberar_Registro(const QString &tabla, qint64 id) = 0;
    virtual bool Intentar_Uso_Tabla(const QString &tabla, bool exclusiva) = 0;
    virtual void Liberar_Uso_Tabla(const QString &tabla, bool exclusiva) = 0;
};

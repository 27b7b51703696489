/*
 * Removes the sample rows from each local table whose definition has the fPrueba flag and which
 * exists in the session, one table at a time, and counts what went. Tablas_Con_Prueba chooses the
 * tables. Condicion builds the where clause from Usadas, which spares sample rows that records of
 * another table still name (listed in kReferencias). Borrar_Tabla first counts the spared rows,
 * then deletes the BdBlobs rows of every module stored in the table, and last the rows themselves.
 * Informe and Sin_Errores only read the list that Borrar returns.
 */
#include "data/RegistrosPrueba.h"

#include "data/EstructuraBd.h"
#include "data/Funcion.h"
#include "engine/Sesion.h"

#include <algorithm>

namespace {

// The flag field is matched case-insensitively against a table's field names, while the SQL
// strings below spell the column literally as fPrueba.
const QString kBandera = QStringLiteral("fPrueba");

// A sample row that a record of another table still names stays, or that
// record would lose what it refers to.
struct TReferencia {
    const char *tabla;
    const char *desde;
    const char *campo;
};
// Each entry gives the table of the sample row, the table holding the reference, and that table's
// column carrying the row's Id; with this single entry only BdMiembros gets a clause that spares
// rows.
constexpr TReferencia kReferencias[] = {{"BdMiembros", "BdPpal", "pMiembro"}};

QStringList Tablas_Con_Prueba(Sesion &sesion)
{
    QStringList tablas;
    for (const DefTabla &def : Tablas_Locales()) {
        // A table is taken only when its definition has the flag field and the table is present in
        // the open folder, so a missing table is skipped rather than reported as an error.
        const bool marca = std::any_of(def.campos.cbegin(), def.campos.cend(), [](const DefCampo &c) {
            return c.nombre.compare(kBandera, Qt::CaseInsensitive) == 0;
        });
        if (marca && sesion.Existe_Tabla(def.nombre))
            tablas << def.nombre;
    }
    return tablas;
}

// The rows to remove (the flag is bound as the first parameter) and, apart,
// the sample rows kept because something names them.
QString Usadas(const QString &tabla)
{
    QStringList usadas;
    for (const TReferencia &r : kReferencias)
        if (tabla == QLatin1String(r.tabla))
            usadas << QStringLiteral("Id in (select %1 from %2 where %1 is not null)")
                          .arg(QLatin1String(r.campo), QLatin1String(r.desde));
    return usadas.join(QStringLiteral(" or "));
}

QString Condicion(const QString &tabla)
{
    const QString usadas = Usadas(tabla);
    // A table without references gets just "fPrueba = ?"; BdMiembros gets the same with "and not
    // (Id in ...)" appended. Every caller binds true to the placeholder.
    return usadas.isEmpty() ? QStringLiteral("fPrueba = ?") : QStringLiteral("fPrueba = ? and not (%1)").arg(usadas);
}

// Module identifiers whose attachments belong to rows of the table.
QVariantList Funciones_De(const QString &tabla)
{
    QVariantList funciones;
    // Every module number from 1 to MaxFuncion is checked, because several modules can share one
    // table; the list may hold many ids or none.
    for (int f = 1; f <= MaxFuncion; ++f)
        if (NombreTablaFuncion(f) == tabla)
            funciones << f;
    return funciones;
}

void Borrar_Tabla(Sesion &sesion, TRegistrosPrueba::TTabla &r)
{
    const QString condicion = Condicion(r.tabla);
    // The spared rows are counted only for tables that have references, and before anything is
    // deleted; elsewhere conservados stays 0.
    if (const QString usadas = Usadas(r.tabla); !usadas.isEmpty())
        r.conservados = sesion
                            .Ejecutar(QStringLiteral("select count(*) from %1 where fPrueba = ? and (%2)")
                                          .arg(r.tabla, usadas),
                                      {true})
                            .filas.value(0)
                            .value(0)
                            .toLongLong();
    if (const QVariantList funciones = Funciones_De(r.tabla); !funciones.isEmpty()) {
        // One placeholder per module id, as in "?, ?"; the ids are bound first and the flag's true
        // last, in the order they appear in the SQL.
        QStringList marcas(funciones.size(), QStringLiteral("?"));
        r.adjuntos = sesion
                         .Ejecutar(QStringLiteral("delete from BdBlobs where pFuncion in (%1) and pRegistro in "
                                                  "(select Id from %2 where %3)")
                                       .arg(marcas.join(QStringLiteral(", ")), r.tabla, condicion),
                                   funciones + QVariantList{true})
                         .filasAfectadas;
    }
    // The rows are deleted last, because the attachment delete selects their Ids through a
    // subquery on this same table.
    r.borrados =
        sesion.Ejecutar(QStringLiteral("delete from %1 where %2").arg(r.tabla, condicion), {true}).filasAfectadas;
}

} // namespace

QList<TRegistrosPrueba::TTabla> TRegistrosPrueba::Borrar(Sesion &sesion)
{
    QList<TTabla> resultado;
    for (const QString &tabla : Tablas_Con_Prueba(sesion)) {
        TTabla r;
        r.tabla = tabla;
        try {
            // Each table commits on its own, so a failure here leaves the tables already done as
            // committed.
            sesion.Iniciar_Transaccion();
            Borrar_Tabla(sesion, r);
            sesion.Confirmar();
        } catch (const std::exception &e) {
            // All counts go back to zero because the rollback undoes them, and the exception's
            // message becomes the table's error.
            r = TTabla{tabla, 0, 0, 0, QString::fromUtf8(e.what())};
            try {
                // The rollback is only tried while a transaction is open, so a failure in
                // Iniciar_Transaccion itself does not lead to an unmatched Deshacer.
                if (sesion.En_Transaccion())
                    sesion.Deshacer();
            } catch (const std::exception &) {
                // The session is gone: nothing of the table was committed.
            }
        }
        resultado << r;
    }
    return resultado;
}

QString TRegistrosPrueba::Informe(const QList<TTabla> &resultado)
{
    QStringList lineas;
    for (const TTabla &r : resultado) {
        if (!r.error.isEmpty()) {
            lineas << QStringLiteral("%1: the sample records could not be deleted (%2)").arg(r.tabla, r.error);
            continue;
        }
        // The count goes in through a second arg call because it is an integer, not a string.
        QString linea = QStringLiteral("%1: %2 sample records deleted").arg(r.tabla).arg(r.borrados);
        if (r.adjuntos > 0)
            linea += QStringLiteral(", with %1 attachments").arg(r.adjuntos);
        if (r.conservados > 0)
            linea += QStringLiteral("; %1 kept because your own records refer to them").arg(r.conservados);
        lineas << linea;
    }
    return lineas.join(QStringLiteral("\r"));
}

bool TRegistrosPrueba::Sin_Errores(const QList<TTabla> &resultado)
{
    // An empty list counts as having no errors.
    return std::all_of(resultado.cbegin(), resultado.cend(), [](const TTabla &r) { return r.error.isEmpty(); });
}

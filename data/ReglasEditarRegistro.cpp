/*
 * Shared rules for editing a module record. Each instance pairs the module's display query with
 * its live twin, the dataset through which the editor writes. Preparar_Gemelo copies the module's
 * SQL and filter onto the twin. Grabar and Borrar run the twin's post or delete, together with the
 * attachment work, in one session transaction, and hold back the twin's after-event until the
 * commit so the grid refreshes only from committed data. Subclasses add dependent deletes and
 * extra change stamps through the two virtual hooks.
 */
#include "data/ReglasEditarRegistro.h"

#include "core/Textos.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"

#include <QStringList>

#include <utility>

namespace {

// Runs `accion` in one transaction of the session: undone on any failure.
template <typename F>
bool En_Transaccion(Sesion &sesion, F accion)
{
    // The transaction starts outside the try, so if starting throws there is nothing to undo.
    sesion.Iniciar_Transaccion();
    try {
        // A false result rolls back quietly and returns false; an exception rolls back and is
        // rethrown to the caller.
        if (!accion()) {
            sesion.Deshacer();
            return false;
        }
        sesion.Confirmar();
        return true;
    } catch (...) {
        if (sesion.En_Transaccion())
            sesion.Deshacer();
        throw;
    }
}

// Holds back a dataset event until the transaction is over: the grid query
// must only show what was committed.
class TEventoRetenido {
public:
    // Moves the handler out of the dataset so the post or delete does not fire it; the destructor
    // puts it back on every path, exceptions included.
    explicit TEventoRetenido(Dataset::Evento &evento) : evento_(evento), guardado_(std::exchange(evento, nullptr)) {}
    ~TEventoRetenido() { evento_ = std::move(guardado_); }
    void Ejecutar(Dataset &ds) const
    {
        if (guardado_)
            guardado_(ds);
    }

private:
    Dataset::Evento &evento_;
    Dataset::Evento guardado_;
};

Dataset &Gemelo(TFormModuloDatos &datos, TFuncion funcion)
{
    // Members use the members queries; any other function falls to the diary ones.
    return *(funcion == TFuncion::Miembros ? datos.QryMiembrosVivo : datos.QryPpalVivo);
}

const Dataset &Modulo(TFormModuloDatos &datos, TFuncion funcion)
{
    return *(funcion == TFuncion::Miembros ? datos.QryMiembros : datos.QryPpal);
}

}  // namespace

QString TReglasEditarRegistro::Titulo(TFuncion funcion, int modo, bool copia)
{
    // For example, mEditar on members gives "Edit " plus the lowercased singular name, mVer uses
    // the plural, and any mode that is not view, edit or add reads "Delete".
    const QString singular = Minusculas(NombreFuncionSingular(int(funcion)));
    switch (modo) {
    case mVer: return QStringLiteral("View ") + Minusculas(NombreFuncionPlural(int(funcion)));
    case mEditar: return QStringLiteral("Edit ") + singular;
    case mAnadir: return (copia ? QStringLiteral("Copy ") : QStringLiteral("Add ")) + singular;
    default: return QStringLiteral("Delete ") + singular;
    }
}

QString TReglasEditarRegistro::Sql_Gemelo(const QString &sqlModulo, const QString &tabla)
{
    QStringList lineas = sqlModulo.split(QLatin1Char('\n'));
    if (lineas.isEmpty())
        return QStringLiteral("select * from ") + tabla;
    // A select with joins names the table "a", and its condition uses the alias.
    const bool alias = lineas.first().contains(QStringLiteral(" as a "), Qt::CaseInsensitive);
    // The whole first line, with its column list, is replaced; the remaining lines, such as the
    // condition, keep their text, and the " as a" alias is kept so they still resolve.
    lineas.first() = QStringLiteral("select * from ") + tabla + (alias ? QStringLiteral(" as a") : QString());
    // Any line that starts with "order by" after trimming is dropped.
    lineas.removeIf([](const QString &l) { return l.trimmed().startsWith(QLatin1String("order by"), Qt::CaseInsensitive); });
    return lineas.join(QLatin1Char('\n'));
}

TReglasEditarRegistro::TReglasEditarRegistro(TFormModuloDatos &datos, TFuncion funcion)
    : datos_(datos), funcion_(funcion), gemelo_(Gemelo(datos, funcion)), modulo_(Modulo(datos, funcion))
{
}

void TReglasEditarRegistro::Preparar_Gemelo(int modo)
{
    gemelo_.Cerrar();
    const QString tabla = NombreTablaFuncion(funcion_);
    // When deleting, or when the module query is closed, the twin sees the whole table with no
    // filter.
    if (modo == mBorrar || !modulo_.Activo()) {
        gemelo_.Poner_Sql(QStringLiteral("select * from ") + tabla);
        gemelo_.Poner_Filtro({});
        gemelo_.Poner_Filtrado(false);
    } else {
        gemelo_.Poner_Sql(Sql_Gemelo(modulo_.Sql(), tabla));
        gemelo_.Poner_Filtro(modulo_.Filtro(), modulo_.Parametros_Filtro());
        gemelo_.Poner_Filtrado(modulo_.Filtrado());
    }
    gemelo_.Poner_Vivo(true);
}

bool TReglasEditarRegistro::Grabar(qint64 origenCopia)
{
    // A copy only happens when a source id above 0 is given and the twin is inserting; otherwise
    // this is a plain save.
    const bool copiando = origenCopia > 0 && gemelo_.Estado() == EstadoDataset::Insercion;
    QVariantList valores;
    // The field values are captured before the post so that a failed copy can rebuild the pending
    // row.
    for (const Campo *c : gemelo_.Campos())
        valores << c->Valor();
    TEventoRetenido afterPost(gemelo_.AfterPost);
    try {
        const bool grabado = En_Transaccion(datos_.SesionBds(), [&] {
            if (!gemelo_.Grabar())
                return false;
            // The posted row's own key: a search by its text could find another record.
            if (copiando)
                datos_.Copiar_Blobs_Registro(int(funcion_), origenCopia,
                                             gemelo_.Campo_Por_Nombre(QStringLiteral("Id"))->Entero());
            return true;
        });
        if (!grabado)
            return false;
    } catch (...) {
        // Navegacion after an exception means the post went through but the rollback then removed
        // the row, so the pending insert is rebuilt for the user.
        if (copiando && gemelo_.Estado() == EstadoDataset::Navegacion)
            Restaurar_Insercion(valores);
        throw;
    }
    // Runs the withheld handler only after the commit.
    afterPost.Ejecutar(gemelo_);
    datos_.Marcar_Cambio_Red(int(funcion_));
    return true;
}

// The post was undone with the attachments: the twin goes back to the pending
// new row so the user can try again or cancel.
void TReglasEditarRegistro::Restaurar_Insercion(const QVariantList &valores)
{
    gemelo_.Refrescar();
    gemelo_.Insertar();
    const auto &campos = gemelo_.Campos();
    // Only data fields are copied back, and the autoincrement key is skipped so the next post gets
    // a new one; the loop stops at the shorter list.
    for (int i = 0; i < campos.size() && i < valores.size(); ++i)
        if (campos[i]->Clase_Campo() == Campo::Clase::Datos && campos[i]->Tipo() != TipoCampo::AutoIncremento)
            campos[i]->Poner(valores[i]);
}

bool TReglasEditarRegistro::Borrar()
{
    // The Id is read before the delete moves the twin off the record.
    const qint64 id = gemelo_.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
    TEventoRetenido afterDelete(gemelo_.AfterDelete);
    try {
        const bool borrado = En_Transaccion(datos_.SesionBds(), [&] {
            if (!gemelo_.Borrar())
                return false;
            // Attachments and dependents go in the same transaction, so a failure brings all of
            // them back with the record.
            datos_.Borrar_Blobs_Registro(int(funcion_), id, false);
            Borrar_Dependientes(id);
            return true;
        });
        if (!borrado)
            return false;
    } catch (...) {
        // The record is back: the twin shows it again.
        gemelo_.Refrescar();
        gemelo_.Localizar(QStringLiteral("Id"), id);
        throw;
    }
    afterDelete.Ejecutar(gemelo_);
    datos_.Marcar_Cambio_Red(int(funcion_));
    // The subclass hook runs after the record's own module stamp.
    Marcar_Borrado();
    return true;
}

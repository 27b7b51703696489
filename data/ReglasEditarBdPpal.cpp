#include "data/ReglasEditarBdPpal.h"

#include "core/Textos.h"
#include "data/Funcion.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"

#include <QRegularExpression>

#include <utility>

namespace {

constexpr int kFuncion = int(TFuncion::Diario);

// Runs `accion` in one transaction of the session: undone on any failure.
template <typename F>
bool En_Transaccion(Sesion &sesion, F accion)
{
    sesion.Iniciar_Transaccion();
    try {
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

}  // namespace

QString TReglasEditarBdPpal::Titulo(int modo, bool copia)
{
    const QString singular = Minusculas(NombreFuncionSingular(kFuncion));
    switch (modo) {
    case mVer: return QStringLiteral("View ") + Minusculas(NombreFuncionPlural(kFuncion));
    case mEditar: return QStringLiteral("Edit ") + singular;
    case mAnadir: return (copia ? QStringLiteral("Copy ") : QStringLiteral("Add ")) + singular;
    default: return QStringLiteral("Delete ") + singular;
    }
}

bool TReglasEditarBdPpal::Puede_Aceptar(int modo, bool hayMiembro, const QString &descripcion)
{
    return modo != mVer && hayMiembro && !descripcion.isEmpty();
}

TReglasEditarBdPpal::TFallo TReglasEditarBdPpal::Validar(const QString &descripcion, bool hayFecha,
                                                          const QString &hora)
{
    if (descripcion.isEmpty())
        return TFallo::Descripcion;
    if (!hayFecha)
        return TFallo::Fecha;
    if (!Leer_Hora(hora))
        return TFallo::Hora;
    return TFallo::Ninguno;
}

std::optional<QTime> TReglasEditarBdPpal::Leer_Hora(const QString &texto)
{
    static const QRegularExpression patron(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const auto m = patron.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime hora(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!hora.isValid())
        return std::nullopt;
    return hora;
}

QString TReglasEditarBdPpal::Texto_Hora(const QTime &hora)
{
    return hora.toString(QStringLiteral("HH:mm:ss"));
}

QDateTime TReglasEditarBdPpal::Unir_Fecha_Hora(const QDate &fecha, const QTime &hora)
{
    return QDateTime(fecha, QTime(hora.hour(), hora.minute(), hora.second()));
}

QString TReglasEditarBdPpal::Sql_Gemelo(const QString &sqlModulo, const QString &tabla)
{
    QStringList lineas = sqlModulo.split(QLatin1Char('\n'));
    if (lineas.isEmpty())
        return QStringLiteral("select * from ") + tabla;
    // A select with joins names the table "a", and its condition uses the alias.
    const bool alias = lineas.first().contains(QStringLiteral(" as a "), Qt::CaseInsensitive);
    lineas.first() = QStringLiteral("select * from ") + tabla + (alias ? QStringLiteral(" as a") : QString());
    lineas.removeIf([](const QString &l) { return l.trimmed().startsWith(QLatin1String("order by"), Qt::CaseInsensitive); });
    return lineas.join(QLatin1Char('\n'));
}

TReglasEditarBdPpal::TReglasEditarBdPpal(TFormModuloDatos &datos) : datos_(datos) {}

void TReglasEditarBdPpal::Preparar_Gemelo(int modo)
{
    Dataset &gemelo = *datos_.QryPpalVivo;
    const Dataset &modulo = *datos_.QryPpal;
    gemelo.Cerrar();
    const QString tabla = NombreTablaFuncion(kFuncion);
    if (modo == mBorrar || !modulo.Activo()) {
        gemelo.Poner_Sql(QStringLiteral("select * from ") + tabla);
        gemelo.Poner_Filtro({});
        gemelo.Poner_Filtrado(false);
    } else {
        gemelo.Poner_Sql(Sql_Gemelo(modulo.Sql(), tabla));
        gemelo.Poner_Filtro(modulo.Filtro(), modulo.Parametros_Filtro());
        gemelo.Poner_Filtrado(modulo.Filtrado());
    }
    gemelo.Poner_Vivo(true);
}

bool TReglasEditarBdPpal::Grabar(qint64 origenCopia)
{
    Dataset &gemelo = *datos_.QryPpalVivo;
    const bool copiando = origenCopia > 0 && gemelo.Estado() == EstadoDataset::Insercion;
    QVariantList valores;
    for (const Campo *c : gemelo.Campos())
        valores << c->Valor();
    TEventoRetenido afterPost(gemelo.AfterPost);
    try {
        const bool grabado = En_Transaccion(datos_.SesionBds(), [&] {
            if (!gemelo.Grabar())
                return false;
            // The posted row's own key: a search by its text could find another entry.
            if (copiando)
                datos_.Copiar_Blobs_Registro(kFuncion, origenCopia, gemelo.Campo_Por_Nombre(QStringLiteral("Id"))->Entero());
            return true;
        });
        if (!grabado)
            return false;
    } catch (...) {
        if (copiando && gemelo.Estado() == EstadoDataset::Navegacion)
            Restaurar_Insercion(valores);
        throw;
    }
    afterPost.Ejecutar(gemelo);
    datos_.Marcar_Cambio_Red(kFuncion);
    return true;
}

// The post was undone with the attachments: the twin goes back to the pending
// new row so the user can try again or cancel.
void TReglasEditarBdPpal::Restaurar_Insercion(const QVariantList &valores)
{
    Dataset &gemelo = *datos_.QryPpalVivo;
    gemelo.Refrescar();
    gemelo.Insertar();
    const auto &campos = gemelo.Campos();
    for (int i = 0; i < campos.size() && i < valores.size(); ++i)
        if (campos[i]->Clase_Campo() == Campo::Clase::Datos && campos[i]->Tipo() != TipoCampo::AutoIncremento)
            campos[i]->Poner(valores[i]);
}

bool TReglasEditarBdPpal::Borrar()
{
    Dataset &gemelo = *datos_.QryPpalVivo;
    const qint64 id = gemelo.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
    TEventoRetenido afterDelete(gemelo.AfterDelete);
    try {
        const bool borrado = En_Transaccion(datos_.SesionBds(), [&] {
            if (!gemelo.Borrar())
                return false;
            datos_.Borrar_Blobs_Registro(kFuncion, id, false);
            return true;
        });
        if (!borrado)
            return false;
    } catch (...) {
        // The entry is back: the twin shows it again.
        gemelo.Refrescar();
        gemelo.Localizar(QStringLiteral("Id"), id);
        throw;
    }
    afterDelete.Ejecutar(gemelo);
    datos_.Marcar_Cambio_Red(kFuncion);
    return true;
}

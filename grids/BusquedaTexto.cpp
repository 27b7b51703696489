/*
 * Finds the next record whose searchable fields hold a text. Buscar picks the fields, then either
 * queries a filtered copy of the dataset for the matching rows or walks the rows, testing each
 * value with Coincide. When nothing is found, the cursor returns to its starting bookmark. Unless
 * mayusculas is set, both sides are upper-cased, so matching ignores case. Mensaje_No_Encontrado
 * builds the text shown when nothing matches.
 */
#include "grids/BusquedaTexto.h"

#include "core/Textos.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "widgets/SuspensionDataset.h"

#include <memory>

namespace {

const QString kCampoClave = QStringLiteral("Id");

// Only stored text or memo fields qualify for the query path, since the query applies Upper() and
// like to them.
bool Es_Texto_Guardado(const Campo *campo)
{
    return campo->Clase_Campo() == Campo::Clase::Datos
           && (campo->Tipo() == TipoCampo::Cadena || campo->Tipo() == TipoCampo::Memo);
}

// Dates and date-times become fixed year-month-day text before matching. A null becomes empty
// text, which never contains the non-empty text Buscar requires.
QString Texto_Valor(const QVariant &valor, TipoCampo tipo)
{
    if (valor.isNull())
        return {};
    switch (tipo) {
    case TipoCampo::FechaHora: return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case TipoCampo::Fecha: return valor.toDate().toString(Qt::ISODate);
    default: return valor.toString();
    }
}

}  // namespace

QStringList BusquedaTexto::Campos_Buscables(const Dataset &dataset)
{
    QStringList nombres;
    for (const Campo *campo : dataset.Campos()) {
        if (campo->Tipo() != TipoCampo::Blob
            && !TFormModuloDatos::Campo_Excluido_Busqueda(dataset, 1, campo->Nombre()))
            nombres << campo->Nombre();
    }
    return nombres;
}

QString BusquedaTexto::Nombre_Tipo(TipoCampo tipo)
{
    switch (tipo) {
    case TipoCampo::Cadena: return QStringLiteral("String");
    case TipoCampo::Entero: return QStringLiteral("Integer");
    case TipoCampo::Booleano: return QStringLiteral("Boolean");
    case TipoCampo::Real: return QStringLiteral("Real");
    case TipoCampo::Moneda: return QStringLiteral("Currency");
    case TipoCampo::Fecha: return QStringLiteral("Date");
    case TipoCampo::FechaHora: return QStringLiteral("Date and Time");
    case TipoCampo::AutoIncremento: return QStringLiteral("Autoincremental");
    case TipoCampo::Blob: return QStringLiteral("Binary");
    case TipoCampo::Memo: return QStringLiteral("Memo");
    }
    return QStringLiteral("Unknown");
}

bool BusquedaTexto::Coincide(const QVariant &valor, TipoCampo tipo, const QString &buscado, bool exacto,
                             bool mayusculas)
{
    if (tipo == TipoCampo::Blob)
        return false;
    // Booleans match only the words YES/TRUE or NO/FALSE, in any case, and exacto is ignored. Any
    // other text, or a null value, never matches.
    if (tipo == TipoCampo::Booleano) {
        const QString b = buscado.toUpper();
        if (valor.isNull())
            return false;
        if (b == QLatin1String("YES") || b == QLatin1String("TRUE"))
            return valor.toBool();
        if (b == QLatin1String("NO") || b == QLatin1String("FALSE"))
            return !valor.toBool();
        return false;
    }
    // The caller must pass buscado already upper-cased when mayusculas is false, as
    // Buscar_Recorriendo does.
    const QString texto = mayusculas ? Texto_Valor(valor, tipo) : Mayusculas(Texto_Valor(valor, tipo));
    return exacto ? texto == buscado : texto.contains(buscado);
}

QString BusquedaTexto::Mensaje_No_Encontrado(const OpcionesBusqueda &opciones, const QString &etiquetaCampo)
{
    const QString donde = opciones.campo.isEmpty() ? QStringLiteral("in any field")
                                                   : QStringLiteral("in field \"%1\"").arg(etiquetaCampo);
    // The "again" wording is used unless this is a fresh search from the first record.
    const bool primera = !opciones.repetir && opciones.desdeInicio;
    return (primera ? QStringLiteral("The text \"%1\"\rhas not been found %2")
                    : QStringLiteral("The text \"%1\"\rhas not been found again %2"))
        .arg(opciones.texto, donde);
}

QList<int> BusquedaTexto::Indices_Campos(const Dataset &dataset, const QString &campo) const
{
    const QStringList buscables = Campos_Buscables(dataset);
    QList<int> indices;
    const QList<Campo *> &campos = dataset.Campos();
    for (int i = 0; i < campos.size(); ++i) {
        const QString &nombre = campos[i]->Nombre();
        // An empty campo selects every searchable field. A named field is matched ignoring case
        // and must also be searchable, otherwise the list is empty and Buscar reports not found.
        if (buscables.contains(nombre) && (campo.isEmpty() || nombre.compare(campo, Qt::CaseInsensitive) == 0))
            indices << i;
    }
    return indices;
}

ResultadoBusqueda BusquedaTexto::Buscar(Dataset &dataset, const OpcionesBusqueda &opciones, const Progreso &progreso)
{
    usoSql_ = false;
    const QList<int> campos = Indices_Campos(dataset, opciones.campo);
    if (opciones.texto.isEmpty() || campos.isEmpty() || dataset.Vacio())
        return ResultadoBusqueda::NoEncontrado;
    // The suspension lives until Buscar returns, so it covers both search paths and the return to
    // the bookmark.
    TSuspensionDataset suspension(dataset);
    const QVariant marcador = dataset.Marcador();
    // A repeated search, or one not from the start, begins after the current row: with the cursor
    // on row 4, desde is 5.
    const int desde = opciones.repetir || !opciones.desdeInicio ? dataset.Fila() + 1 : 0;
    bool cancelado = false;
    int fila = -1;
    if (Se_Puede_Sql(dataset, campos, opciones)) {
        usoSql_ = true;
        fila = Buscar_Sql(dataset, campos, opciones, desde);
    } else {
        fila = Buscar_Recorriendo(dataset, campos, opciones, desde, progreso, cancelado);
    }
    if (fila >= 0) {
        // The query path has already left the cursor on the found record through Localizar, so
        // only the walk moves it.
        if (!usoSql_)
            dataset.Mover_A(fila);
        return ResultadoBusqueda::Encontrado;
    }
    try {
        dataset.Ir_A_Marcador(marcador);
    } catch (...) {
        // The starting record may have gone meanwhile; the cursor stays where it is.
    }
    // Only the walk can be cancelled, through its progress callback.
    return cancelado ? ResultadoBusqueda::Cancelado : ResultadoBusqueda::NoEncontrado;
}

int BusquedaTexto::Buscar_Recorriendo(Dataset &dataset, const QList<int> &campos, const OpcionesBusqueda &opciones,
                                      int desde, const Progreso &progreso, bool &cancelado)
{
    // The search text is upper-cased once, outside the loops.
    const QString buscado = opciones.mayusculas ? opciones.texto : Mayusculas(opciones.texto);
    const QList<Campo *> &lista = dataset.Campos();
    const int total = dataset.Num_Registros();
    for (int fila = desde; fila < total; ++fila) {
        for (int i : campos) {
            if (Coincide(dataset.Valor_Fila(fila, i), lista[i]->Tipo(), buscado, opciones.exacto, opciones.mayusculas))
                return fila;
        }
        // The callback gets the count of rows done, and returning false stops the walk as
        // cancelled.
        if (progreso && !progreso(fila + 1, total)) {
            cancelado = true;
            return -1;
        }
    }
    // The final call reports completion when every row was tested without a match.
    if (progreso)
        progreso(total, total);
    return -1;
}

bool BusquedaTexto::Se_Puede_Sql(const Dataset &dataset, const QList<int> &campos,
                                 const OpcionesBusqueda &opciones) const
{
    // The query path needs a live dataset, a case-insensitive search, more than kUmbralSql rows
    // and an Id field. The text must also hold no % or _, which would act as like wildcards.
    if (!dataset.Vivo() || opciones.mayusculas || dataset.Num_Registros() <= kUmbralSql
        || !dataset.Buscar_Campo(kCampoClave) || opciones.texto.contains(QLatin1Char('%'))
        || opciones.texto.contains(QLatin1Char('_')))
        return false;
    for (int i : campos) {
        if (!Es_Texto_Guardado(dataset.Campos()[i]))
            return false;
    }
    return true;
}

// The matching rows in the dataset's own order; the first at or after `desde`
// is found by halving, since their row numbers grow with their order.
int BusquedaTexto::Buscar_Sql(Dataset &dataset, const QList<int> &campos, const OpcionesBusqueda &opciones, int desde)
{
    QStringList condiciones;
    QVariantList parametros;
    const QString buscado = Mayusculas(opciones.texto);
    for (int i : campos) {
        const QString &nombre = dataset.Campos()[i]->Nombre();
        // The field name goes into the query text, while the searched value is passed as a
        // parameter.
        condiciones << (opciones.exacto ? QStringLiteral("Upper(%1) = ?") : QStringLiteral("Upper(%1) like ?")).arg(nombre);
        // A contains search wraps the value in %, so "ab" becomes "%AB%".
        parametros << (opciones.exacto ? buscado : QLatin1Char('%') + buscado + QLatin1Char('%'));
    }
    QString filtro = condiciones.join(QLatin1String(" or "));
    // An active filter is kept in front, and its parameters come first so the placeholders stay in
    // order.
    if (dataset.Filtrado() && !dataset.Filtro().isEmpty()) {
        filtro = QStringLiteral("(%1) and (%2)").arg(dataset.Filtro(), filtro);
        parametros = dataset.Parametros_Filtro() + parametros;
    }
    // The copy is owned by the unique_ptr and freed when Buscar_Sql returns.
    auto coincidencias = std::make_unique<Dataset>(dataset.Sesion_Dataset());
    if (dataset.Es_Consulta())
        coincidencias->Poner_Sql(dataset.Sql());
    else
        coincidencias->Poner_Tabla(dataset.Tabla(), dataset.Indice());
    coincidencias->Poner_Filtro(filtro, parametros);
    coincidencias->Poner_Filtrado(true);
    coincidencias->Abrir();
    const int clave = coincidencias->Campos().indexOf(coincidencias->Campo_Por_Nombre(kCampoClave));
    // fila_de moves the main dataset's cursor to the match by its Id and reads the row number. The
    // last call therefore leaves the cursor on the found row.
    const auto fila_de = [&](int k) {
        dataset.Localizar(kCampoClave, coincidencias->Valor_Fila(k, clave));
        return dataset.Fila();
    };
    // Lower-bound search over the matches. With match rows 3, 8 and 12 and desde 5: medio 1 gives
    // 8, which is not below 5, so alto is 1; medio 0 gives 3, so bajo is 1, and the result is row
    // 8.
    int bajo = 0;
    int alto = coincidencias->Num_Registros();
    while (bajo < alto) {
        const int medio = (bajo + alto) / 2;
        if (fila_de(medio) < desde)
            bajo = medio + 1;
        else
            alto = medio;
    }
    // When every match lies before desde, no row is found and -1 is returned.
    if (bajo >= coincidencias->Num_Registros())
        return -1;
    return fila_de(bajo);
}

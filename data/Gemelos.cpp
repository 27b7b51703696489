/*
 * Keeps a grid query and its live twin in step. The twin takes the grid query's fields, handlers
 * and SQL, and a row posted or deleted through one dataset is carried into the other.
 * TSinAfterScroll silences AfterScroll while rows are moved. Refrescar_Manteniendo_Posicion
 * re-reads, relocates by key and calls the handler once at the end.
 */
#include "data/Gemelos.h"

#include "data/InterfazDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"

namespace Gemelos {

namespace {

constexpr int LongitudSufijo = 4; // "Vivo"

// Suspends a dataset's after-scroll handler for the life of the object.
class TSinAfterScroll {
public:
    // The handler is moved out and the field set to null. The destructor moves it back, also when
    // an exception leaves the scope.
    explicit TSinAfterScroll(Dataset &ds) : ds_(ds), guardado_(std::move(ds.AfterScroll))
    {
        ds_.AfterScroll = nullptr;
    }
    ~TSinAfterScroll() { ds_.AfterScroll = std::move(guardado_); }

private:
    Dataset &ds_;
    Dataset::Evento guardado_;
};

void Copiar_Valores(Dataset &origen, Dataset &destino)
{
    // Only data fields are written. Calculated and look-up fields, and target fields the source
    // lacks, keep their values.
    for (auto *campo : destino.Campos()) {
        if (campo->Clase_Campo() != Campo::Clase::Datos)
            continue;
        auto *fuente = origen.Buscar_Campo(campo->Nombre());
        if (fuente && fuente->Clase_Campo() == Campo::Clase::Datos)
            campo->Poner(fuente->Valor());
    }
}

bool Origen_Tiene_Clave(Dataset &origen, const QString &campoClave, qint64 clave)
{
    // The current row is checked first, so a source already on the key is not moved; otherwise
    // Localizar searches for it.
    if (!origen.Vacio() && origen.Campo_Por_Nombre(campoClave)->Entero() == clave)
        return true;
    return origen.Localizar(campoClave, clave);
}

} // namespace

QString Nombre_Original(const QString &nombreGemelo)
{
    // "QryPpalVivo" has 11 characters, loses four and gives "QryPpal". "XVivo" has only five
    // characters and gives an empty string.
    if (nombreGemelo.size() <= 5 || !nombreGemelo.endsWith(QLatin1String("Vivo"), Qt::CaseInsensitive))
        return {};
    return nombreGemelo.left(nombreGemelo.size() - LongitudSufijo);
}

void Copiar_Campos(const Dataset &origen, Dataset &destino)
{
    // Clearing first leaves the target with exactly the source's fields, in the source's order.
    destino.Borrar_Campos();
    for (const auto *c : origen.Campos()) {
        auto *copia = destino.Agregar_Campo(c->Nombre(), c->Tipo(), c->Tamano());
        copia->Poner_Etiqueta(c->EtiquetaPropia());
        copia->Visible = c->Visible;
        copia->Requerido = c->Requerido;
        copia->SoloLectura = c->SoloLectura;
        copia->Ancho = c->Ancho;
        if (c->Clase_Campo() == Campo::Clase::Calculado)
            copia->Poner_Calculado();
        else if (c->Clase_Campo() == Campo::Clase::Lookup)
            copia->Poner_Lookup(c->CampoClave(), c->TablaLookup(), c->CampoClaveLookup(), c->CampoResultado());
    }
}

void Copiar_Definicion(const Dataset &original, Dataset &gemelo)
{
    Copiar_Campos(original, gemelo);
    // AfterScroll is not among the copied handlers, so the twin keeps its own.
    gemelo.BeforePost = original.BeforePost;
    gemelo.OnEditError = original.OnEditError;
    gemelo.OnDeleteError = original.OnDeleteError;
    gemelo.OnCalcFields = original.OnCalcFields;
    gemelo.Poner_Sql(original.Sql());
    gemelo.Poner_Vivo(true);
}

void Replicar_Registro_Queries_Similares(Dataset &origen, Dataset &destino, const QString &campoClave,
                                         qint64 clave)
{
    if (!destino.Activo())
        return;
    TSinAfterScroll sinScroll(destino);
    // A live target reads straight from the database, so re-reading it is enough.
    if (destino.Vivo()) {
        Refrescar_Manteniendo_Posicion(destino, campoClave, clave);
        return;
    }
    // When the source has the key, the target's row is edited if found or appended if not, then
    // filled and posted. Any exception cancels the row and is dropped.
    if (Origen_Tiene_Clave(origen, campoClave, clave)) {
        try {
            if (destino.Localizar(campoClave, clave))
                destino.Editar();
            else
                destino.Anadir();
            Copiar_Valores(origen, destino);
            destino.Grabar();
        } catch (const std::exception &) {
            destino.Cancelar();
        }
    } else if (destino.Localizar(campoClave, clave)) {
        destino.Borrar();
    } else {
        Avisar_Datos(
            QStringLiteral("Error Replicar_Registro_Queries_Similares: QryOut.Id no encontrado para borrarlo"),
            TInterfazDatos::Aviso);
    }
}

void Refrescar_Manteniendo_Posicion(Dataset &dataset, const QString &campoClave, qint64 clave)
{
    // A negative key means the current row's key. A missing field, an empty dataset or a null
    // value leaves -1.
    if (clave < 0) {
        try {
            auto *campo = dataset.Buscar_Campo(campoClave);
            clave = campo && !dataset.Vacio() && !campo->Es_Nulo() ? campo->Entero() : -1;
        } catch (const std::exception &) {
            clave = -1;
        }
    }
    // Live datasets refresh in place without closing, and the handler is not called on this path.
    if (dataset.Vivo()) {
        dataset.Refrescar();
        dataset.Localizar(campoClave, clave);
        return;
    }
    {
        // Controls are detached while the dataset closes and reopens, and AfterScroll stays silent
        // until this scope ends.
        TSinAfterScroll sinScroll(dataset);
        dataset.Desactivar_Controles();
        dataset.Cerrar();
        dataset.Abrir();
        dataset.Localizar(campoClave, clave);
        dataset.Activar_Controles();
    }
    // Fired once, now that the guard has put the handler back, for the row finally reached.
    if (dataset.AfterScroll)
        dataset.AfterScroll(dataset);
}

} // namespace Gemelos

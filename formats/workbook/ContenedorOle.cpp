/*
 * Hands both container operations to two functions looked up by name in a loadable module. When
 * the module or the symbol cannot be found, the call fails with the module's error text.
 */
#include "formats/workbook/ContenedorOle.h"

#include "core/ModuloCargable.h"

namespace {

bool Llamar(const char *simbolo, const QByteArray &entrada, QByteArray &salida, QString &error)
{
    // The function-local static is constructed on the first call and shared by both operations for
    // the rest of the run.
    static TModuloCargable modulo(QStringLiteral("kq_formats_ole"), TContenedorOle::FirmaModulo);
    const auto funcion = reinterpret_cast<TContenedorOle::FuncionOle>(modulo.Funcion(simbolo));
    if (!funcion) {
        error = modulo.Error();
        return false;
    }
    return funcion(entrada, salida, error);
}

} // namespace

bool TContenedorOle::Leer_Flujo(const QByteArray &fichero, QByteArray &flujo, QString &error)
{
    return Llamar("kq_ole_leer_flujo", fichero, flujo, error);
}

bool TContenedorOle::Escribir(const QByteArray &flujo, QByteArray &fichero, QString &error)
{
    return Llamar("kq_ole_escribir", flujo, fichero, error);
}

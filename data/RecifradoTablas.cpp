/*
 * Re-enciphers the personal tables of a data folder under the current table password and drives a
 * progress bar while it runs. It tries the given previous password first, then the known table
 * passwords, then the new one. On an exception it logs and shows the error and returns false.
 */
#include "data/RecifradoTablas.h"

#include "core/FicheroOpciones.h"
#include "core/PasswordPrograma.h"
#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"

bool Recifrar_Tablas(const QString &carpeta, const QByteArray &anterior)
{
    QByteArray nuevo = Password_Programa().Password_Tablas_Actual(Opciones_Programa().Registro());
    // An empty current password falls back to the default one.
    if (nuevo.isEmpty())
        nuevo = TSecretos::Actuales().Password_Tablas_Defecto();
    QList<QByteArray> actuales = Interfaz_Datos().Passwords_Tablas();
    if (!anterior.isEmpty())
        actuales.prepend(anterior);
    actuales.append(nuevo); // a table already under it is left as it is
    auto progreso = Interfaz_Datos().Crear_Progreso();
    progreso->Iniciar(QStringLiteral("Data encryption"), QStringLiteral("Enciphering the personal tables..."), 100);
    int hecho = 0;
    try {
        MantenimientoTablas::Recifrar_Tablas_Personales(carpeta, actuales, nuevo, [&](int porcentaje) {
            // Turns percentages into single steps. For example, 10 then 25 advances 10, then 15
            // more.
            for (; hecho < porcentaje; ++hecho)
                progreso->Avanzar();
            Interfaz_Datos().Procesar_Mensajes();
        });
        progreso->Llenar();
        return true;
    } catch (const std::exception &e) {
        const QString texto = QStringLiteral("The personal tables could not be enciphered with the new password; "
                                             "they keep the previous one.\r\r%1")
                                  .arg(QString::fromUtf8(e.what()));
        Interfaz_Datos().Registrar_Error(texto);
        Avisar_Datos(texto, TInterfazDatos::Error);
        return false;
    }
}

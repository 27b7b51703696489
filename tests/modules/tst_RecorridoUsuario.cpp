/*
 * Runs a user's first session as one shared TRecorridoUsuario stepped through by the slots, which
 * QtTest calls in declaration order, so each step starts from the data the earlier ones left.
 */
#include "RecorridoUsuario.h"

#include <QtTest>

// A user's first session on a fresh data folder, step by step.
class tst_RecorridoUsuario : public QObject {
    Q_OBJECT

    TRecorridoUsuario r;

private slots:
    void initTestCase() { r.Preparar({}, QStringLiteral("prueba")); }
    void cleanupTestCase() { r.Terminar(); }
    // Sin_Avisos runs after every step, before the next one starts.
    void cleanup() { r.Sin_Avisos(); }

    void miembroConImagen() { r.Miembro_Con_Imagen(); }
    void tresEntradas() { r.Tres_Entradas(); }
    void filtros() { r.Filtros(); }
    void copiarConAdjuntos() { r.Copiar_Con_Adjuntos(); }
    void editarYCancelar() { r.Editar_Y_Cancelar(); }
    void borrarUna() { r.Borrar_Una(); }
    void eventoNuevoDesdeElEditor() { r.Evento_Nuevo_Desde_El_Editor(); }
    void buscarYLocalizar() { r.Buscar_Y_Localizar(); }
    void borrarMiembro() { r.Borrar_Miembro(); }
};

QTEST_MAIN(tst_RecorridoUsuario)
#include "tst_RecorridoUsuario.moc"

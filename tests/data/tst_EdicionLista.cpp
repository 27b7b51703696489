/*
 * Each test builds a TDiarioPrueba on a fresh data folder, opens one list's Dataset and drives it
 * through TEdicionLista. Abrir starts a record in a mode, Grabar or Cancelar ends it, and Titulo,
 * Clave and the static checks report on it. Results are read back both through the datasets and
 * through plain SQL on the same session, so they show what was actually stored. TEstadoDataset is
 * checked on its own, for putting a borrowed dataset back as it found it.
 */
#include "../grids/DiarioPrueba.h"
#include "data/EdicionLista.h"
#include "data/EstadoDataset.h"
#include "data/ModDatosAux.h"
#include "engine/Campo.h"

#include <QtTest>

// The record rules of the look-up list editors, on a fresh data folder.
class tst_EdicionLista : public QObject {
    Q_OBJECT

private slots:
    void titulos_data();
    void titulos();
    void preguntaBorrar();
    void derechos_data();
    void derechos();
    void nuevoPorFuncion();
    void contactoNuevoYCopia();
    void textoNoSeguroSeGuardaTalCual();
    void estadoDatasetVuelve();
};

// In these rows mode 1 edits, 2 adds and 3 deletes; each function gives the list name seen in the
// title.
void tst_EdicionLista::titulos_data()
{
    QTest::addColumn<int>("funcion");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("copia");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("edit event") << 14 << 1 << false << "Edit Event";
    QTest::newRow("new group") << 11 << 2 << false << "New Group";
    // Adding with CopiarAlAnadir set turns "New" into "Copy" in the title.
    QTest::newRow("copy contact") << 15 << 2 << true << "Copy Agenda";
    QTest::newRow("delete country") << 13 << 3 << false << "Delete Country";
}

void tst_EdicionLista::titulos()
{
    QFETCH(int, funcion);
    QFETCH(int, modo);
    QFETCH(bool, copia);
    QFETCH(QString, titulo);
    TDiarioPrueba d;
    Dataset &ds = *d.dm->Dataset_Funcion(funcion);
    ds.Abrir();
    // Edit, copy and delete need a row to work on.
    TEdicionLista alta(ds, TFuncion(funcion));
    // Added in mode 2, the same mode the new and copy rows use.
    QVERIFY(alta.Abrir(2, QStringLiteral("Primero")));
    QVERIFY(alta.Grabar());
    ds.Poner_CopiarAlAnadir(copia);
    TEdicionLista e(ds, TFuncion(funcion));
    QVERIFY(e.Abrir(modo));
    QCOMPARE(e.Titulo(), titulo);
    e.Cancelar();
    // The copy flag stays on the dataset, so it is cleared once the title is checked.
    ds.Poner_CopiarAlAnadir(false);
}

void tst_EdicionLista::preguntaBorrar()
{
    // The name follows two \r characters, in double quotes. With an empty name, the question ends
    // after its first sentence.
    QCOMPARE(TEdicionLista::Pregunta_Borrar(QStringLiteral("Boda")),
             QStringLiteral("Do you want to DELETE this record?\r\r\"Boda\""));
    QCOMPARE(TEdicionLista::Pregunta_Borrar(QString()), QStringLiteral("Do you want to DELETE this record?"));
    // Empty text cannot be accepted; a single character is enough.
    QVERIFY(!TEdicionLista::Puede_Aceptar(QString()));
    QVERIFY(TEdicionLista::Puede_Aceptar(QStringLiteral("x")));
}

void tst_EdicionLista::derechos_data()
{
    QTest::addColumn<bool>("conectado");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("puede");
    // Bit 1 is fBdsAux. Working locally needs no rights; a connected user needs fBdsAux, which
    // 0xFF also holds.
    QTest::newRow("local, no rights needed") << false << 0 << true;
    QTest::newRow("connected with fBdsAux") << true << (1 << 1) << true;
    // Create and modify rights without fBdsAux are not enough.
    QTest::newRow("connected, create and modify only") << true << ((1 << 2) | (1 << 3)) << false;
    QTest::newRow("administrator") << true << 0xFF << true;
}

void tst_EdicionLista::derechos()
{
    QFETCH(bool, conectado);
    QFETCH(int, bits);
    QFETCH(bool, puede);
    QCOMPARE(TEdicionLista::Puede_Editar_Listas(conectado, TDerechos(std::uint8_t(bits))), puede);
}

// A member group and an event group live in the same table, each seen only by its own list.
void tst_EdicionLista::nuevoPorFuncion()
{
    TDiarioPrueba d;
    // Tipos and Grupos share BdGrupos; the query below shows them stored with pFuncion 11 and 14.
    for (const auto &[funcion, nombre] : {std::pair{TFuncion::Tipos, "Familia"}, std::pair{TFuncion::Grupos, "Boda"}}) {
        Dataset &ds = *d.dm->Dataset_Funcion(int(funcion));
        ds.Abrir();
        TEdicionLista e(ds, funcion);
        QVERIFY(e.Abrir(TEdicionLista::Nuevo, QLatin1String(nombre)));
        QVERIFY(e.Grabar());
        // A saved record gets a positive key.
        QVERIFY(e.Clave() > 0);
    }
    const ResultadoSql r =
        d.dm->SesionBds().Ejecutar(QStringLiteral("select pFuncion, sNombre from BdGrupos order by pFuncion"));
    QCOMPARE(r.filas.size(), 2);
    QCOMPARE(r.filas[0], (QVariantList{11, QStringLiteral("Familia")}));
    QCOMPARE(r.filas[1], (QVariantList{14, QStringLiteral("Boda")}));
    // After Refrescar each list counts one row, so it sees only the record of its own function.
    for (Dataset *ds : {d.dm->Aux().TblTipos, d.dm->Aux().TblGrupos}) {
        ds->Refrescar();
        QCOMPARE(ds->Num_Registros(), 1);
    }
    QCOMPARE(d.dm->Aux().TblGrupos->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Boda"));
}

void tst_EdicionLista::contactoNuevoYCopia()
{
    TDiarioPrueba d;
    Dataset &ds = *d.dm->Aux().TblAgenda;
    ds.Abrir();
    // Defaults for a new contact: town, province and country 7.
    const TDefectosContacto defectos{QStringLiteral("Sevilla"), QStringLiteral("Andalucía"), 7};
    TEdicionLista e(ds, TFuncion::Agenda);
    QVERIFY(e.Abrir(TEdicionLista::Nuevo, QStringLiteral("Ana"), defectos));
    // Changed before saving, so the first row keeps Cádiz rather than the default town.
    ds.Campo_Por_Nombre(QStringLiteral("sPoblacion"))->Poner(QStringLiteral("Cádiz"));
    QVERIFY(e.Grabar());
    // A copy keeps the address of the contact it copies.
    ds.Poner_CopiarAlAnadir(true);
    // With the flag set, the new row starts from the current contact. It takes Cádiz, not the
    // Sevilla default, although no name is given.
    QVERIFY(e.Abrir(TEdicionLista::Nuevo, QString(), defectos));
    ds.Poner_CopiarAlAnadir(false);
    ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Poner(QStringLiteral("Ana (copia)"));
    QVERIFY(e.Grabar());
    // Empty defaults leave pPais at 0, as the check on the third row shows.
    QVERIFY(e.Abrir(TEdicionLista::Nuevo, QStringLiteral("Luis"), {}));
    QVERIFY(e.Grabar());
    const ResultadoSql r = d.dm->SesionBds().Ejecutar(
        QStringLiteral("select sNombre, pFuncion, sPoblacion, sProvincia, pPais from BdAgenda order by Id"));
    QCOMPARE(r.filas.size(), 3);
    QCOMPARE(r.filas[0], (QVariantList{QStringLiteral("Ana"), 15, QStringLiteral("Cádiz"), QStringLiteral("Andalucía"), 7}));
    QCOMPARE(r.filas[1], (QVariantList{QStringLiteral("Ana (copia)"), 15, QStringLiteral("Cádiz"), QStringLiteral("Andalucía"), 7}));
    QCOMPARE(r.filas[2].value(4).toInt(), 0);
}

void tst_EdicionLista::textoNoSeguroSeGuardaTalCual()
{
    TDiarioPrueba d;
    Dataset &ds = *d.dm->TblPaises;
    ds.Abrir();
    // The text holds quotes, a closing bracket and a second statement; left(25) is the part that
    // is saved.
    const QString nombre = QStringLiteral("O'Hara\"); drop table BdPaises;--");
    TEdicionLista e(ds, TFuncion::Paises);
    QVERIFY(e.Abrir(TEdicionLista::Nuevo, nombre.left(25)));
    QVERIFY(e.Grabar());
    const ResultadoSql r = d.dm->SesionBds().Ejecutar(QStringLiteral("select sNombre from BdPaises"));
    QCOMPARE(r.filas.size(), 1);
    // One row read back equal to the text also shows that BdPaises still exists.
    QCOMPARE(r.filas[0].value(0).toString(), nombre.left(25));
}

// A window that borrows a shared dataset leaves its filter, index and record as they were.
void tst_EdicionLista::estadoDatasetVuelve()
{
    TDiarioPrueba d;
    Dataset &ds = *d.dm->TblPaises;
    ds.Abrir();
    for (const char *n : {"Chile", "Albania", "Benin"}) {
        TEdicionLista e(ds, TFuncion::Paises);
        QVERIFY(e.Abrir(TEdicionLista::Nuevo, QLatin1String(n)));
        QVERIFY(e.Grabar());
    }
    QVERIFY(ds.Localizar(QStringLiteral("sNombre"), QStringLiteral("Albania")));
    // Captures the filter, the index and the current record (Albania) before they are changed.
    TEstadoDataset estado(ds);
    ds.Poner_Indice(QStringLiteral("TblProyectosIndex1"));
    ds.Poner_Filtro(QStringLiteral("sNombre <> ?"), {QStringLiteral("Benin")});
    ds.Poner_Filtrado(true);
    ds.Primero();
    estado.Restaurar();
    QVERIFY(!ds.Filtrado());
    QCOMPARE(ds.Indice(), QString());
    // All three rows count again, because the filter that hid Benin is off.
    QCOMPARE(ds.Num_Registros(), 3);
    QCOMPARE(ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Albania"));
}

QTEST_GUILESS_MAIN(tst_EdicionLista)
#include "tst_EdicionLista.moc"

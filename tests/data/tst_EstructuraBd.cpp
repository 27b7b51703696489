/*
 * Checks the table definitions: the exact order of fields in several tables, the number of tables
 * and local tables, lookup by name in any case, major versions, which tables are personal or
 * network ones, key fields and the flags of an index.
 */
#include "data/EstructuraBd.h"

#include <QTest>

class TestEstructuraBd : public QObject {
    Q_OBJECT

private slots:
    void ordenDeCampos_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("campos");
        // Names are joined by single spaces, so any added, missing or moved field changes the
        // string.
        QTest::newRow("BdPpal") << "BdPpal"
                                << "Id Fecha pMiembro pGrupo sNombre pContacto mVinculo Entero Real "
                                   "Moneda mNotas mDocRtf Imagen FechaModif sModificadoPor "
                                   "FechaCreacion sCreadoPor fPrueba";
        QTest::newRow("BdMiembros") << "BdMiembros"
                                    << "Id sNombre Fecha pTipo sIdentificacion pContacto mNotas "
                                       "mDocRtf Imagen FechaModif FechaCreacion sCreadoPor "
                                       "sModificadoPor fPrueba";
        // BdGrupos has no fPrueba field, unlike BdPpal and BdMiembros.
        QTest::newRow("BdGrupos without fPrueba")
            << "BdGrupos" << "Id pFuncion sNombre mNotas FechaModif sModificadoPor FechaCreacion sCreadoPor";
        QTest::newRow("BdPaises") << "BdPaises"
                                  << "Id sNombre FechaModif FechaCreacion sCreadoPor sModificadoPor";
        // BdRedConfig and BdRedUsuarios have IdRegistro as their first field, where the other
        // tables have Id.
        QTest::newRow("BdRedConfig")
            << "BdRedConfig"
            << "IdRegistro sVersionAdmin sVersionMinPrograma mNotas NumSegRefresco FechaModif1 "
               "FechaModif2 FechaModif3 FechaModif4 FechaModif5 FechaModif6 FechaModif7 "
               "FechaModif8 FechaModif9 FechaModif10";
        QTest::newRow("BdRedUsuarios")
            << "BdRedUsuarios"
            << "IdRegistro sUsuario sPassword sNombreCompleto fIpConexion sIpConexion mNotas fAdmin "
               "fBdsAux fCrear fModificar fEliminar fImportar fExportar fImprimir pPrivilegios";
    }
    void ordenDeCampos()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, campos);
        const auto *t = Tabla_Bd(tabla);
        QVERIFY(t);
        QStringList nombres;
        for (const auto &c : t->campos)
            nombres << c.nombre;
        QCOMPARE(nombres.join(' '), campos);
    }

    void tablas()
    {
        QCOMPARE(Tablas_Bd().size(), NumTablasBd);
        QCOMPARE(Tablas_Locales().size(), 7);
        // Lookup ignores case, and an unknown name gives a null pointer.
        QVERIFY(Tabla_Bd("bdppal"));
        QVERIFY(!Tabla_Bd("BdOtra"));
        QCOMPARE(Tabla_Bd("BdMiembros")->versionMayor, 4);
        QCOMPARE(Tabla_Bd("BdPpal")->versionMayor, 3);
        // Tabla_Personal also ignores case: "bdppal" counts as personal.
        QVERIFY(Tabla_Personal("BdMiembros") && Tabla_Personal("bdppal") && !Tabla_Personal("BdAgenda"));
        QVERIFY(Tabla_Red("BdRedConfig") && !Tabla_Red("BdConfig"));
        QCOMPARE(Tabla_Bd("BdRedUsuarios")->Campo_Clave(), QString("IdRegistro"));
        const auto &paises = Tabla_Bd("BdPaises")->indices.first();
        // The first index of BdPaises is primary, unique and flagged sinMayusculas.
        QVERIFY(paises.primario && paises.unico && paises.sinMayusculas);
    }
};

QTEST_GUILESS_MAIN(TestEstructuraBd)
#include "tst_EstructuraBd.moc"

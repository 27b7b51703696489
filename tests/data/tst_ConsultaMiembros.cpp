/*
 * Tests TConsultaMiembros, which builds the members grid SQL from a sort order and group, year and
 * text filters. It also tests TReglasFotos, which gives the photos view's query, its condition and
 * its card layout arithmetic. Before every slot, init creates the tables in folder d and opens a
 * module over them; cleanup releases the module after the slot. Text checks compare the built SQL
 * exactly. Data checks run it through the module's datasets and read back one column.
 */
#include "data/ConsultaMiembros.h"
#include "data/ReglasFotos.h"

#include "../FicherosPrueba.h"
#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"

#include <QTest>

namespace {

class TInterfazPrueba : public TInterfazDatos {
public:
    QString Nombre_Usuario() override { return QStringLiteral("ana"); }
    void Esperar(int) override {}
};

}  // namespace

Q_DECLARE_METATYPE(TFiltrosMiembros)

// The members and photos grid queries: their text, and what they select on a
// real data folder.
class TestConsultaMiembros : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TInterfazPrueba interfaz;
    std::unique_ptr<TFormModuloDatos> dm;

    Sesion &S() { return dm->SesionBds(); }
    // Inserts a member with fPrueba 0. A null QVariant stores NULL for the date or the group.
    qint64 Miembro(const QString &nombre, const QVariant &fecha, const QVariant &tipo)
    {
        return S().Ejecutar("insert into BdMiembros (sNombre, Fecha, pTipo, fPrueba) values (?, ?, ?, 0)", {nombre, fecha, tipo})
            .ultimoId;
    }
    // Reopens the dataset on sql and reads the named column of every row. The column defaults to
    // sNombre.
    QStringList Nombres(Dataset &q, const QString &sql, const char *campo = "sNombre")
    {
        q.Cerrar();
        q.Poner_Sql(sql);
        q.Abrir();
        QStringList r;
        for (q.Primero(); !q.Eof(); q.Siguiente())
            r << q.Campo_Por_Nombre(QLatin1String(campo))->Texto();
        return r;
    }

private slots:
    // Runs before every slot, so each slot gets a module opened over newly created tables.
    void init()
    {
        QVERIFY(dir.isValid());
        Crear_Tablas(Carpeta_Nueva(dir, QStringLiteral("d")));
        Poner_Interfaz_Datos(&interfaz);
        dm = std::make_unique<TFormModuloDatos>(dir.filePath(QStringLiteral("d")), false);
    }
    // Releases the module before detaching the interface it was opened with.
    void cleanup()
    {
        dm.reset();
        Poner_Interfaz_Datos(nullptr);
    }

    void texto_data()
    {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<TFiltrosMiembros>("filtros");
        QTest::addColumn<QString>("sql");
        // Sorting by sNombre appends NOCASE to that column only.
        QTest::newRow("name sort, no case") << "sNombre ASC" << TFiltrosMiembros{}
                                            << "select * from BdMiembros\norder by sNombre ASC NOCASE";
        // NOCASE goes right after the name column, even when other sort columns follow.
        QTest::newRow("name not last") << "sNombre DESC, Fecha ASC" << TFiltrosMiembros{}
                                       << "select * from BdMiembros\norder by sNombre DESC NOCASE, Fecha ASC";
        // TFiltrosMiembros lists group, year and text in that order. Sorting by sTipo joins
        // BdGrupos as b, and the group filter becomes a.pTipo.
        QTest::newRow("group sort joins BdGrupos")
            << "sTipo ASC" << TFiltrosMiembros{4, 0, {}}
            << "select a.*, b.sNombre as sTipo from BdMiembros as a left outer join BdGrupos as b on (a.pTipo = b.Id) "
               "\nwhere (a.pTipo = 4)\norder by sTipo ASC";
        QTest::newRow("contact sort") << "sContacto DESC" << TFiltrosMiembros{}
                                      << "select a.*, c.sNombre as sContacto from BdMiembros as a left outer join BdAgenda "
                                         "as c on (a.pContacto = c.Id) \norder by sContacto DESC";
        // An empty order adds no ORDER BY. The year and the upper-cased text with its quote
        // doubled are joined with and.
        QTest::newRow("year and quoted text")
            << "" << TFiltrosMiembros{-1, 1980, QStringLiteral("o'b")}
            << "select * from BdMiembros\nwhere (Extract(Year from Fecha) = 1980) and (Contiene(BdMiembros, Id, sNombre, '%O''B%'))";
    }
    void texto()
    {
        QFETCH(QString, orden);
        QFETCH(TFiltrosMiembros, filtros);
        QFETCH(QString, sql);
        QCOMPARE(TConsultaMiembros::Sql(orden, filtros), sql);
    }

    // Names sort regardless of case; the filters select by group, year and text.
    void seleccion()
    {
        auto &q = *dm->QryMiembros;
        Miembro("bea", "1980-05-01", 4);
        Miembro("Ana", QVariant(), QVariant());
        Miembro("Carlos", "1975-01-01", 4);
        Miembro("O'Brien", "1980-12-31", 5);
        // Sorting ignores case, so bea falls between Ana and Carlos.
        QCOMPARE(Nombres(q, TConsultaMiembros::Sql("sNombre ASC", {})), (QStringList{"Ana", "bea", "Carlos", "O'Brien"}));
        QCOMPARE(Nombres(q, TConsultaMiembros::Sql("sNombre ASC", {4, 0, {}})), (QStringList{"bea", "Carlos"}));
        QCOMPARE(Nombres(q, TConsultaMiembros::Sql("sNombre ASC", {-1, 1980, {}})), (QStringList{"bea", "O'Brien"}));
        QCOMPARE(Nombres(q, TConsultaMiembros::Sql("sNombre ASC", {-1, 0, "o'b"})), (QStringList{"O'Brien"}));
        // Text shaped like an injected statement matches no member.
        QCOMPARE(Nombres(q, TConsultaMiembros::Sql("sNombre ASC", {-1, 0, "'; drop table BdMiembros; --"})), QStringList());
        S().Ejecutar("insert into BdGrupos (pFuncion, sNombre) values (11, 'Zeta')");
        // Ana is given the new group named Zeta, and a descending sort by group name is expected
        // to put her first.
        S().Ejecutar("update BdMiembros set pTipo = (select max(Id) from BdGrupos) where sNombre = 'Ana'");
        QCOMPARE(Nombres(q, TConsultaMiembros::Sql("sTipo DESC", {})).first(), QStringLiteral("Ana"));
    }

    // A member without a date has no elapsed time.
    void transcurrido()
    {
        Miembro("Ana", QVariant(), QVariant());
        // Bea's date lies three years before today, so her elapsed text contains 3. Ana has no
        // date, sorts first and gets an empty text.
        Miembro("Bea", QDate::currentDate().addYears(-3).toString(Qt::ISODate), QVariant());
        QStringList edades = Nombres(*dm->QryMiembros, TConsultaMiembros::Sql("sNombre ASC", {}), "sEdad");
        QCOMPARE(edades.value(0), QString());
        QVERIFY(edades.value(1).contains(QLatin1String("3")));
    }

    // Only entries with a picture, oldest first; the filters follow the condition.
    void fotos()
    {
        // With no filters, the photos query keeps only entries with an image, sorted by FECHA
        // ascending.
        QCOMPARE(TReglasFotos::Sql({}), QStringLiteral("select * from BdPpal\nwhere not (Imagen is NULL)\norder by FECHA ASC"));
        TFiltrosModulo f;
        f.miembro = 3;
        // The module's filter is appended after the image condition with and.
        QCOMPARE(TReglasFotos::Condicion(f), QStringLiteral("not (Imagen is NULL) and (pMiembro = 3)"));
        const auto entrada = [this](const QString &nombre, const QString &fecha, const QVariant &imagen) {
            return S().Ejecutar("insert into BdPpal (Fecha, sNombre, Imagen, fPrueba) values (?, ?, ?, 0)", {fecha, nombre, imagen}).ultimoId;
        };
        entrada("new", "2024-01-01 00:00:00", QByteArray("jpeg"));
        // Its Id is kept so that the entry can be given an image later.
        const qint64 sin = entrada("none", "2023-01-01 00:00:00", QVariant());
        entrada("old", "2020-01-01 00:00:00", QByteArray("jpeg"));
        auto &q = *dm->QryFotos;
        // The entry without an image is left out, and the others come oldest first.
        QCOMPARE(Nombres(q, TReglasFotos::Sql({})), (QStringList{"old", "new"}));
        S().Ejecutar("update BdPpal set Imagen = ? where Id = ?", {QByteArray("jpeg"), sin});
        // Once it has an image, the entry appears between the other two by date.
        QCOMPARE(Nombres(q, TReglasFotos::Sql({})), (QStringList{"old", "none", "new"}));
    }

    void tarjetas()
    {
        // Exact pixel results pin the card width and image height to these inputs.
        QCOMPARE(TReglasFotos::Ancho_Tarjeta(800, 4, 7), 187);
        QCOMPARE(TReglasFotos::Alto_Imagen(600, 3), 182);
        // Columns maps 0 and 16 to 5 and keeps 15.
        QCOMPARE(TReglasFotos::Columnas(0), 5);
        QCOMPARE(TReglasFotos::Columnas(16), 5);
        QCOMPARE(TReglasFotos::Columnas(15), 15);
        QCOMPARE(TReglasFotos::Filas(1), 3);
        // The hint puts spaces between name and date and the title on its own line. Only a
        // non-empty note adds a dashed line and the note.
        QCOMPARE(TReglasFotos::Hint("Ana", "01/02/2024", "Beach", {}), QStringLiteral("Ana    01/02/2024\nBeach"));
        QCOMPARE(TReglasFotos::Hint("Ana", "01/02/2024", "Beach", "Sunny"),
                 QStringLiteral("Ana    01/02/2024\nBeach\n---------------\nSunny"));
    }
};

QTEST_GUILESS_MAIN(TestConsultaMiembros)
#include "tst_ConsultaMiembros.moc"

/*
 * Checks TReglasEditarBdPpal against a TFormModuloDatos opened on a new local data folder in each
 * test, with a data interface that reports a fixed user name and never waits. The static helpers
 * for titles, accept and validation rules, times and the twin's SQL are checked with table-driven
 * rows. The other tests insert BdPpal and BdBlobs rows straight through the module's session, then
 * drive the twin QryPpalVivo as the editor does: Preparar_Gemelo with a mode, open the twin,
 * locate a row, then Grabar or Borrar. Each test then checks the rows and attachments left behind
 * and what the grid query QryPpal shows, including after a failure forced by dropping BdBlobs.
 */
#include "data/ReglasEditarBdPpal.h"

#include "../FicherosPrueba.h"
#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Sesion.h"

#include <QTest>

namespace {

class TInterfazPrueba : public TInterfazDatos {
public:
    QString Nombre_Usuario() override { return QStringLiteral("ana"); }
    // Esperar does nothing, so the rules never pause a test.
    void Esperar(int) override {}
};

}  // namespace

// The entry editor's rules on a real data folder: what the twin writes, and
// that an entry's attachments follow it whole or not at all.
class TestReglasEditarBdPpal : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TInterfazPrueba interfaz;
    std::unique_ptr<TFormModuloDatos> dm;
    std::unique_ptr<TReglasEditarBdPpal> reglas;

    Sesion &S() { return dm->SesionBds(); }
    int Contar(const QString &sql, const QVariantList &p = {}) { return S().Ejecutar(sql, p).filas[0][0].toInt(); }
    // Every entry gets member 1 and fPrueba 0. The new key comes from ultimoId.
    qint64 Entrada(const QString &nombre)
    {
        return S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values ('2024-03-01 10:00:00', 1, ?, 0)",
                            {nombre}).ultimoId;
    }
    // Each attachment uses pFuncion 2 and fPrueba 1, and an empty name is stored as NULL.
    void Adjunto(qint64 registro, const QString &nombre, const QByteArray &datos)
    {
        S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, sNombre, Blob, fPrueba) values (2, 2, ?, ?, ?, 1)",
                     {registro, nombre.isEmpty() ? QVariant() : QVariant(nombre), datos});
    }
    // Formats each attachment of the entry as name=data/flag, in Id order. A NULL name prints as
    // nothing, so "=sheet-a/1" is an unnamed attachment flagged 1.
    QStringList Adjuntos(qint64 registro)
    {
        QStringList r;
        for (const auto &f : S().Ejecutar("select sNombre, Blob, fPrueba from BdBlobs where pFuncion = 2 and pRegistro = ? order by Id",
                                          {registro}).filas)
            r << f[0].toString() + u'=' + QString::fromLatin1(f[1].toByteArray()) + u'/' + f[2].toString();
        return r;
    }
    // Opens the twin as the editor does to copy `origen`.
    void Copiar_Desde(qint64 origen, const QString &nombre)
    {
        // The twin is prepared in add mode before it is opened. CopiarAlAnadir is set while it
        // stands on the source row, before Insertar, and the name is the only field changed
        // afterwards.
        auto &vivo = *dm->QryPpalVivo;
        reglas->Preparar_Gemelo(TReglasEditarBdPpal::mAnadir);
        vivo.Abrir();
        QVERIFY(vivo.Localizar(QStringLiteral("Id"), origen));
        vivo.Poner_CopiarAlAnadir(true);
        vivo.Insertar();
        vivo.Campo_Por_Nombre("sNombre")->Poner(nombre);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
    }
    void init()
    {
        Crear_Tablas(Carpeta_Nueva(dir, QStringLiteral("d")));
        Poner_Interfaz_Datos(&interfaz);
        // Opens the folder that Carpeta_Nueva has just filled with tables.
        dm = std::make_unique<TFormModuloDatos>(dir.filePath(QStringLiteral("d")), false);
        reglas = std::make_unique<TReglasEditarBdPpal>(*dm);
        // QryPpal is open so Preparar_Gemelo can follow its SQL; gemeloSigueAlModulo shows what
        // happens when it is closed.
        dm->QryPpal->Abrir();
    }
    void cleanup()
    {
        // reglas holds a reference to *dm, so it is destroyed first. The interface is cleared only
        // after the module is gone.
        reglas.reset();
        dm.reset();
        Poner_Interfaz_Datos(nullptr);
    }

    void titulos_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("copia");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("view") << 0 << false << "View diary";
        QTest::newRow("edit") << 1 << false << "Edit diary";
        QTest::newRow("add") << 2 << false << "Add diary";
        // In mode 2 the copy flag switches the title to the copy wording.
        QTest::newRow("copy") << 2 << true << "Copy diary";
        QTest::newRow("delete") << 3 << false << "Delete diary";
    }
    void titulos()
    {
        QFETCH(int, modo);
        QFETCH(bool, copia);
        QFETCH(QString, titulo);
        QCOMPARE(TReglasEditarBdPpal::Titulo(modo, copia), titulo);
    }

    void aceptarYValidar()
    {
        using R = TReglasEditarBdPpal;
        // Accepting needs mode 1 or 2, a member and a non-empty description; view mode 0 never
        // accepts.
        QVERIFY(R::Puede_Aceptar(1, true, "x"));
        QVERIFY(R::Puede_Aceptar(2, true, "x"));
        QVERIFY(!R::Puede_Aceptar(2, false, "x")); // no member: never saved
        QVERIFY(!R::Puede_Aceptar(2, true, ""));
        QVERIFY(!R::Puede_Aceptar(0, true, "x"));
        QCOMPARE(R::Validar("", true, "10:00:00"), R::TFallo::Descripcion);
        QCOMPARE(R::Validar("x", false, "10:00:00"), R::TFallo::Fecha);
        // Times are accepted as H:MM or HH:MM:SS within range; 25 hours, 61 minutes and an empty
        // mask each give Hora.
        QCOMPARE(R::Validar("x", true, "25:00:00"), R::TFallo::Hora);
        QCOMPARE(R::Validar("x", true, "::"), R::TFallo::Hora); // an emptied time mask
        QCOMPARE(R::Validar("x", true, "10:61"), R::TFallo::Hora);
        QCOMPARE(R::Validar("x", true, "7:05"), R::TFallo::Ninguno);
        QCOMPARE(R::Validar("x", true, "23:59:59"), R::TFallo::Ninguno);
    }

    void fechaConHora()
    {
        using R = TReglasEditarBdPpal;
        // Going through the text drops the milliseconds without rounding: 14:05:37.900 becomes
        // "14:05:37" and then 14:05:37, not 14:05:38.
        const QTime hora = *R::Leer_Hora(R::Texto_Hora(QTime(14, 5, 37, 900)));
        QCOMPARE(R::Unir_Fecha_Hora(QDate(2015, 6, 30), hora), QDateTime(QDate(2015, 6, 30), QTime(14, 5, 37)));
        // Each part is padded to two digits.
        QCOMPARE(R::Texto_Hora(QTime(9, 3, 7)), QStringLiteral("09:03:07"));
    }

    void sqlDelGemelo_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("gemelo");
        // Sql_Gemelo removes the order by clause and keeps the where clause. With joins, the
        // select list and the join collapse to "select * from" the table under its alias, as the
        // third row shows.
        QTest::newRow("plain") << "select * from BdPpal\norder by Fecha ASC" << "select * from BdPpal";
        QTest::newRow("filtered") << "select * from BdPpal\nwhere (pMiembro = 7)\norder by Fecha ASC"
                                  << "select * from BdPpal\nwhere (pMiembro = 7)";
        QTest::newRow("joins keep the alias")
            << "select a.*, c.sNombre as sContacto from BdPpal as a left outer join BdAgenda as c on (a.pContacto = c.Id) "
               "\nwhere (a.pMiembro = 7)\norder by sContacto DESC"
            << "select * from BdPpal as a\nwhere (a.pMiembro = 7)";
    }
    void sqlDelGemelo()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, gemelo);
        QCOMPARE(TReglasEditarBdPpal::Sql_Gemelo(modulo, QStringLiteral("BdPpal")), gemelo);
    }

    void copiaConAdjuntos()
    {
        const qint64 a = Entrada("with sheet"), b = Entrada("other");
        Adjunto(a, QString(), "sheet-a");
        Adjunto(a, "named", "more-a");
        Adjunto(b, QString(), "sheet-b");
        Copiar_Desde(a, "copy");
        // Grabar is given the source Id so the attachments are copied from that entry.
        QVERIFY(reglas->Grabar(a));
        const qint64 nuevo = dm->QryPpalVivo->Campo_Por_Nombre("Id")->Entero();
        QVERIFY(nuevo != a && nuevo != b);
        QCOMPARE(S().Ejecutar("select pMiembro, sNombre from BdPpal where Id = ?", {nuevo}).filas[0],
                 (QVariantList{1, "copy"}));
        // The copies carry fPrueba 0 and keep the source's order, while the source's own
        // attachments keep their flag of 1.
        QCOMPARE(Adjuntos(nuevo), (QStringList{"=sheet-a/0", "named=more-a/0"}));
        QCOMPARE(Adjuntos(a), (QStringList{"=sheet-a/1", "named=more-a/1"}));
        QCOMPARE(Adjuntos(b), (QStringList{"=sheet-b/1"}));
        // The grid query took the committed row.
        QVERIFY(dm->QryPpal->Localizar(QStringLiteral("Id"), nuevo));
        // Copying again copies from the source only, not from the first copy.
        Copiar_Desde(a, "copy");
        QVERIFY(reglas->Grabar(a));
        // 3 original attachments plus 2 per copy gives 7, which shows the second copy took only
        // the source's two and none from the first copy.
        QCOMPARE(Contar("select count(*) from BdBlobs"), 7);
    }

    void copiaFallidaNoDejaNada()
    {
        const qint64 a = Entrada("with sheet");
        Adjunto(a, QString(), "sheet-a");
        Copiar_Desde(a, "copy");
        dm->QryPpalVivo->Campo_Por_Nombre("mNotas")->Poner("typed by the user");
        // Without BdBlobs the attachment copy fails. The count of 1 below shows that the new entry
        // was undone as well.
        S().Borrar_Tabla(QStringLiteral("BdBlobs"));
        QVERIFY_THROWS_EXCEPTION(std::exception, reglas->Grabar(a));
        QCOMPARE(Contar("select count(*) from BdPpal"), 1);
        // The row is pending again with what the user typed.
        auto &vivo = *dm->QryPpalVivo;
        // The twin returns to Insercion with the typed values, so the user can retry without
        // losing work.
        QCOMPARE(vivo.Estado(), EstadoDataset::Insercion);
        QCOMPARE(vivo.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("copy"));
        QCOMPARE(vivo.Campo_Por_Nombre("mNotas")->Texto(), QStringLiteral("typed by the user"));
        QVERIFY(!dm->QryPpal->Localizar(QStringLiteral("sNombre"), QStringLiteral("copy")));
    }

    void borradoConAdjuntos()
    {
        const qint64 a = Entrada("goes"), b = Entrada("stays");
        Adjunto(a, QString(), "sheet-a");
        Adjunto(a, "named", "more-a");
        Adjunto(b, QString(), "sheet-b");
        // Refreshes the grid so it holds the rows inserted straight through the session before the
        // delete.
        dm->QryPpal->Refrescar();
        reglas->Preparar_Gemelo(TReglasEditarBdPpal::mBorrar);
        dm->QryPpalVivo->Abrir();
        QVERIFY(dm->QryPpalVivo->Localizar(QStringLiteral("Id"), a));
        // Borrar removes the entry together with its attachments, leaves the other entry's
        // attachment alone, and drops the row from the grid.
        QVERIFY(reglas->Borrar());
        QCOMPARE(Contar("select count(*) from BdPpal where Id = ?", {a}), 0);
        QVERIFY(Adjuntos(a).isEmpty());
        QCOMPARE(Adjuntos(b), (QStringList{"=sheet-b/1"}));
        QVERIFY(!dm->QryPpal->Localizar(QStringLiteral("Id"), a));
        QVERIFY(dm->QryPpal->Localizar(QStringLiteral("Id"), b));
    }

    void borradoFallidoConservaLaEntrada()
    {
        const qint64 a = Entrada("stays");
        reglas->Preparar_Gemelo(TReglasEditarBdPpal::mBorrar);
        dm->QryPpalVivo->Abrir();
        QVERIFY(dm->QryPpalVivo->Localizar(QStringLiteral("Id"), a));
        S().Borrar_Tabla(QStringLiteral("BdBlobs"));
        // With BdBlobs gone the delete throws; the entry is still in the table and the twin still
        // stands on it.
        QVERIFY_THROWS_EXCEPTION(std::exception, reglas->Borrar());
        QCOMPARE(Contar("select count(*) from BdPpal where Id = ?", {a}), 1);
        QCOMPARE(dm->QryPpalVivo->Campo_Por_Nombre("Id")->Entero(), a);
    }

    void gemeloSigueAlModulo()
    {
        Entrada("a");
        dm->QryPpal->Cerrar();
        dm->QryPpal->Poner_Sql("select * from BdPpal\nwhere (pMiembro = 1)\norder by Fecha ASC");
        dm->QryPpal->Abrir();
        reglas->Preparar_Gemelo(TReglasEditarBdPpal::mEditar);
        // In edit mode the twin takes the grid's SQL without its order by.
        QCOMPARE(dm->QryPpalVivo->Sql(), QStringLiteral("select * from BdPpal\nwhere (pMiembro = 1)"));
        reglas->Preparar_Gemelo(TReglasEditarBdPpal::mBorrar);
        // Delete mode uses the plain table select whatever the grid shows.
        QCOMPARE(dm->QryPpalVivo->Sql(), QStringLiteral("select * from BdPpal"));
        dm->QryPpal->Cerrar();
        reglas->Preparar_Gemelo(TReglasEditarBdPpal::mEditar);
        // With the grid closed there is no SQL to follow, so edit mode also falls back to the
        // plain select.
        QCOMPARE(dm->QryPpalVivo->Sql(), QStringLiteral("select * from BdPpal"));
    }
};

QTEST_GUILESS_MAIN(TestReglasEditarBdPpal)
#include "tst_ReglasEditarBdPpal.moc"

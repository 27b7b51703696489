/*
 * Tests the member editor's rules against a data folder built fresh for each test. init creates
 * the tables in a temporary folder, installs a test interface that reports the user "ana", then
 * builds the data module and the rules over it; cleanup tears them down in reverse order. The
 * helpers insert members, diary entries and attachments straight through the session's SQL.
 * Cuentas takes a snapshot of row counts so a test can compare before and after. The delete tests
 * must call Preparar_Borrado before Borrar, and the save test drives the live query through an
 * insert and then a copy.
 */
#include "data/ReglasEditarMiembro.h"

#include "../FicherosPrueba.h"
#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"

#include <QTest>

namespace {

// Reports a fixed user name, which grabarYCopiar expects to find in sCreadoPor. Its Esperar does
// nothing, so no test pauses.
class TInterfazPrueba : public TInterfazDatos {
public:
    QString Nombre_Usuario() override { return QStringLiteral("ana"); }
    void Esperar(int) override {}
};

}  // namespace

// The member editor's rules on a real data folder: a member's delete takes its
// diary entries (and their attachments) whole or not at all; copies take the
// member's own attachments.
class TestReglasEditarMiembro : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TInterfazPrueba interfaz;
    // Declared before `reglas`, which is built on `*dm`. cleanup therefore resets `reglas` first.
    std::unique_ptr<TFormModuloDatos> dm;
    std::unique_ptr<TReglasEditarMiembro> reglas;

    Sesion &S() { return dm->SesionBds(); }
    // Reads the first column of the first row, so the SQL must return at least one row; a count(*)
    // query always does.
    int Contar(const QString &sql, const QVariantList &p = {}) { return S().Ejecutar(sql, p).filas[0][0].toInt(); }
    qint64 Miembro(const QString &nombre)
    {
        // Returns the new row's id (`ultimoId`), which the later inserts use as their foreign key.
        return S().Ejecutar("insert into BdMiembros (sNombre, fPrueba) values (?, 0)", {nombre}).ultimoId;
    }
    qint64 Entrada(qint64 miembro)
    {
        // Every entry gets the same date and name; only the owning member (`pMiembro`) varies.
        return S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values ('2024-03-01 10:00:00', ?, 'e', 0)",
                            {miembro}).ultimoId;
    }
    // `funcion` picks what `registro` points at: the tests pass 1 with a member id and 2 with an
    // entry id. The same number can therefore appear under both functions, and grabarYCopiar
    // relies on that.
    void Adjunto(int funcion, qint64 registro, const QByteArray &datos)
    {
        S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, Blob, fPrueba) values (2, ?, ?, ?, 0)",
                     {funcion, registro, datos});
    }
    // The twin on member `id` ready to delete it, as the editor opens it.
    void Preparar_Borrado(qint64 id)
    {
        // The refresh comes first so the twin sees rows that the helpers inserted behind the
        // query's back.
        dm->QryMiembros->Refrescar();
        reglas->Preparar_Gemelo(TReglasEditarMiembro::mBorrar);
        dm->QryMiembrosVivo->Abrir();
        // Leaves the live query positioned on the member, which is the row Borrar acts on.
        QVERIFY(dm->QryMiembrosVivo->Localizar(QStringLiteral("Id"), id));
    }
    // Members, entries and attachments, for comparing before and after.
    QList<int> Cuentas()
    {
        // The order is: members, entries, member attachments (function 1), entry attachments
        // (function 2).
        return {Contar("select count(*) from BdMiembros"), Contar("select count(*) from BdPpal"),
                Contar("select count(*) from BdBlobs where pFuncion = 1"), Contar("select count(*) from BdBlobs where pFuncion = 2")};
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // Each test starts from empty tables in the subfolder "d" of the shared temporary
        // directory.
        Crear_Tablas(Carpeta_Nueva(dir, QStringLiteral("d")));
        // The interface is installed before the data module is built and removed only after it is
        // destroyed.
        Poner_Interfaz_Datos(&interfaz);
        dm = std::make_unique<TFormModuloDatos>(dir.filePath(QStringLiteral("d")), false);
        reglas = std::make_unique<TReglasEditarMiembro>(*dm);
        dm->QryMiembros->Abrir();
    }
    void cleanup()
    {
        reglas.reset();
        dm.reset();
        Poner_Interfaz_Datos(nullptr);
    }

    // Mode numbers run 0 view, 1 edit, 2 add, 3 delete. With the copy flag set, mode 2 reads "Copy
    // member". Accepting needs an editing mode and a non-empty name, so view mode never accepts.
    // The question separates its paragraphs with "\r\r".
    void textos()
    {
        using R = TReglasEditarMiembro;
        QCOMPARE(R::Titulo(0, false), QStringLiteral("View members"));
        QCOMPARE(R::Titulo(2, true), QStringLiteral("Copy member"));
        QCOMPARE(R::Titulo(3, false), QStringLiteral("Delete member"));
        QVERIFY(R::Puede_Aceptar(1, "Ana"));
        QVERIFY(!R::Puede_Aceptar(2, ""));
        QVERIFY(!R::Puede_Aceptar(0, "Ana"));
        QCOMPARE(R::Pregunta_Entradas("Ana", 3),
                 QStringLiteral("\"Ana\" has got 3 annotations on the Diary.\r\rDo you want to delete this member and all "
                                "its annotations on the Diary?"));
    }

    // The member, its attachments, its entries and theirs go; nothing of others.
    void borradoConEntradas()
    {
        // A second member, with its own entry and attachments, proves that only Ana's rows go.
        const qint64 ana = Miembro("Ana"), bruno = Miembro("Bruno");
        QList<qint64> entradas;
        for (int i = 0; i < 3; ++i)
            entradas << Entrada(ana);
        const qint64 otra = Entrada(bruno);
        Adjunto(1, ana, "photo-sheet");
        Adjunto(1, bruno, "bruno-sheet");
        Adjunto(2, entradas[0], "entry-sheet");
        Adjunto(2, otra, "other-sheet");
        // Entradas_Diario counts only Ana's three entries, not Bruno's.
        QCOMPARE(reglas->Entradas_Diario(ana), 3);
        Preparar_Borrado(ana);
        QVERIFY(reglas->Borrar());
        QCOMPARE(Contar("select count(*) from BdMiembros where Id = ?", {ana}), 0);
        QCOMPARE(Contar("select count(*) from BdPpal where pMiembro = ?", {ana}), 0);
        // Worked numbers: before the delete the counts are {2, 4, 2, 2}. After it only Bruno,
        // `otra`, "bruno-sheet" and "other-sheet" remain, giving {1, 1, 1, 1}.
        QCOMPARE(Cuentas(), (QList<int>{1, 1, 1, 1}));
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ? and pFuncion = 2", {otra}), 1);
    }

    // A failure half-way leaves the member, its attachments and entries as they were.
    void borradoFallidoNoTocaNada()
    {
        const qint64 ana = Miembro("Ana");
        for (int i = 0; i < 3; ++i)
            Adjunto(2, Entrada(ana), "entry-sheet");
        Adjunto(1, ana, "photo-sheet");
        const QList<int> antes = Cuentas();
        // The trigger aborts any delete on BdPpal. Borrar therefore fails part-way through, after
        // starting on the member's rows.
        S().Ejecutar("create trigger BdPpal.NoBorrar before delete on BdPpal begin select raise(abort, 'locked'); end");
        Preparar_Borrado(ana);
        // The failure reaches the caller as a thrown std::exception, not as a false result.
        QVERIFY_THROWS_EXCEPTION(std::exception, reglas->Borrar());
        // Equal counts show that nothing was removed, including the member's own attachment, so
        // the whole delete was undone together.
        QCOMPARE(Cuentas(), antes);
        QVERIFY(dm->QryMiembrosVivo->Localizar(QStringLiteral("Id"), ana));
    }

    // Saved with a name only; a copy gets its own spreadsheet row under function 1.
    void grabarYCopiar()
    {
        auto &vivo = *dm->QryMiembrosVivo;
        // Add mode: the twin is prepared before the live query opens and inserts.
        reglas->Preparar_Gemelo(TReglasEditarMiembro::mAnadir);
        vivo.Abrir();
        vivo.Insertar();
        vivo.Campo_Por_Nombre("sNombre")->Poner("Ana");
        // -1 means there is no source record, so no attachments are copied.
        QVERIFY(reglas->Grabar(-1));
        const qint64 ana = vivo.Campo_Por_Nombre("Id")->Entero();
        // `value(0)` yields an empty list if the row is missing, and the checks below then fail
        // instead of crashing.
        const auto fila = S().Ejecutar("select Fecha, pTipo, sCreadoPor from BdMiembros where Id = ?", {ana}).filas.value(0);
        // Only the name was given, so Fecha and pTipo stay null.
        QVERIFY(fila.value(0).isNull());
        QVERIFY(fila.value(1).isNull());
        // The creator is the name reported by the installed interface.
        QCOMPARE(fila.value(2).toString(), QStringLiteral("ana"));

        Adjunto(1, ana, "ana-sheet");
        // An entry attachment (function 2) whose pRegistro equals Ana's id. The copy must ignore
        // it, because only function 1 belongs to the member.
        Adjunto(2, ana, "an entry's sheet with the same key");
        vivo.Refrescar();
        QVERIFY(vivo.Localizar(QStringLiteral("Id"), ana));
        // Set before Insertar so the new row starts as a copy of the current one.
        vivo.Poner_CopiarAlAnadir(true);
        vivo.Insertar();
        vivo.Campo_Por_Nombre("sNombre")->Poner("Ana 2");
        // Passing Ana's id tells Grabar which member's attachments to copy to the new row.
        QVERIFY(reglas->Grabar(ana));
        const qint64 copia = vivo.Campo_Por_Nombre("Id")->Entero();
        QVERIFY(copia != ana);
        QCOMPARE(S().Ejecutar("select Blob from BdBlobs where pFuncion = 1 and pRegistro = ?", {copia}).filas,
                 (QList<QVariantList>{{QByteArray("ana-sheet")}}));
        // Still a single function-2 blob, so the entry's attachment was not duplicated.
        QCOMPARE(Contar("select count(*) from BdBlobs where pFuncion = 2"), 1);
    }
};

QTEST_GUILESS_MAIN(TestReglasEditarMiembro)
#include "tst_ReglasEditarMiembro.moc"
